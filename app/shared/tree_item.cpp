/*
 * Cuts the leading field off a tree item's text.
 */
#include "app/shared/tree_item.h"

#include "platform/text.h"

using platform::GbkText;

GbkText TextBeforeSeparator(const GbkText& text, const GbkText& separator, int start, bool ignoreCase) {
  const int position = platform::FindSubtext(text, separator, start <= 0 ? 1 : start, ignoreCase);
  if (position == -1) return GbkText();
  // In "1234|Edit|" the separator is at position 5, leaving the first 4, "1234".
  return platform::TextLeft(text, position - 1);
}
