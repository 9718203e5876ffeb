#pragma once
// The property table: fifteen facts about one window.
#include "app/win32_routines/window_queries.h"
#include "platform/types.h"

// The 16 names of column 0, row 0 (the header) included.
platform::TextArray PropertyNames();

void FillPropertyTable(int window);
platform::GbkText GetControlTypeName(const platform::GbkText& className, int window);
