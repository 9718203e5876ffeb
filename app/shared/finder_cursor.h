#pragma once
// The finder's picture and mouse pointer: a cursor file of one 32 x 32 image at 32 bits per pixel.
#include "platform/types.h"

constexpr std::size_t kFinderCursorSize = 4286;
platform::ByteArray FinderCursor();
