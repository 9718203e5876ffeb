#pragma once
// Tree pictures drawn from icons: a window's own, or the small shell icon of its program.
#include <windows.h>

#include "platform/types.h"

// The picture of a window whose class has no fixed one: its icon appended to treeImageList (the
// index, -1 when the list refuses it), or 10 when the window gives no icon and is not top-level
// or its program's path cannot be read.
int WindowIconPicture(int window);

// The BMP bytes (32 bits, bottom-up) of the icon drawn at the tree's picture size on white.
platform::ByteArray IconToBmpBytes(HICON icon);
