#include "app/window_tree/window_tree.h"

void RefreshWindowTree() {}
void OnTreeSelectionChanged(const platform::EventArgs&) {}
void OnTreeRightClick(const platform::EventArgs&) {}
