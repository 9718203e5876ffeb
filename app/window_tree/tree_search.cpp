#include "app/window_tree/tree_search.h"

void OnSearchTextChanged(const platform::EventArgs&) {}
void OnFindClicked(const platform::EventArgs&) {}
