#pragma once
// PNG encoding of BMP bytes through the Windows Imaging Component. Needs COM on the calling thread.
#include "platform/types.h"

// The PNG file of the picture that the BMP bytes hold, as 24-bit colour; empty bytes when they are
// no BMP data or the encoder is not at hand.
platform::ByteArray PngFromBmpBytes(const platform::ByteArray& bmpBytes);
