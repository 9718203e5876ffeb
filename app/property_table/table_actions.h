#pragma once
// Actions on the table itself: Ctrl+C copies the current row's value; a double click on the path
// row opens the executable's folder.
#include "platform/types.h"
#include "platform/window_data.h"

void OnGridKeyDown(const platform::EventArgs& args);
void OnGridDoubleClick(const platform::EventArgs& = {});
bool OpenFolderAndSelect(const platform::GbkText& path);
bool PathExists(const platform::GbkText& path);
