#pragma once
// A tree item's text is the decimal handle, "|", the class name, "|" and the window text; every
// reader turns an item back into its window from the text before the first "|".
#include "platform/types.h"

// The text before the first separator at or after the 1-based start (below 1 counts as 1); ""
// when there is none.
platform::GbkText TextBeforeSeparator(const platform::GbkText& text, const platform::GbkText& separator,
                                      int start = 0, bool ignoreCase = false);
