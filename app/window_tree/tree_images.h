#pragma once
// The tree's built-in pictures: one 32-bit BMP strip of 16 x 16 pictures side by side.
#include "platform/types.h"

constexpr int kTreeImageSize = 16;
constexpr int kDefaultTreeImageCount = 21;

// The embedded strip, as BMP file bytes.
platform::ByteArray TreeImageStrip();

// Cuts a bottom-up 32-bit strip into BMP files of 16 x 16 at 32 bits, picture i from x = 16 * i;
// empty when the bytes are not such a strip.
std::vector<platform::ByteArray> SliceTreeImages(const platform::ByteArray& strip);
