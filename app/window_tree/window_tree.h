#pragma once
// The window tree: every visible window from the desktop down, one item per window.
#include "platform/types.h"
#include "platform/window_data.h"

// The built-in pictures of the tree, as image-list bytes.
platform::ByteArray DefaultTreeImages();

void RefreshWindowTree();
int GetDesktopHandle();
void AddWindowSubtree(int file, int depth, int window);
int GetWindowIconIndex(const platform::GbkText& className, int window);
void OnTreeSelectionChanged(const platform::EventArgs& args = {});
void OnTreeRightClick(const platform::EventArgs& = {});
