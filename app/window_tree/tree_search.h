#pragma once
// Searching the tree's item texts from the search row.
#include "platform/window_data.h"

void OnSearchTextChanged(const platform::EventArgs& = {});
void OnFindClicked(const platform::EventArgs& = {});
