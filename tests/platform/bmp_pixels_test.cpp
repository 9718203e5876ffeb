// The runtime's BMP decoder on files cut short; no Win32, so the host's sanitizer build runs it too.
#include "platform/bmp_pixels.h"

#include <gtest/gtest.h>

#include "platform/byte_order.h"
#include "tests/platform/test_bmp.h"

namespace {

TEST(BmpDecodeBounds, BitFieldsCutOffBeforeTheirMasks) {
  // A 44-byte header with bit fields: the masks would run past the 59 bytes of the file.
  platform::ByteArray bmp = test_bmp::MakeBmp(1, 1, 32, {0x00FF0000});
  platform::WriteLe32(bmp, 14, 44);
  platform::WriteLe32(bmp, 30, 3);
  platform::WriteLe32(bmp, 10, 58);
  bmp.resize(59);
  EXPECT_FALSE(platform::DecodeBmpPixels(bmp).has_value());
}

TEST(BmpDecodeBounds, BitFieldsWithTheirMasksAreRead) {
  platform::ByteArray bmp = test_bmp::MakeBmp(1, 1, 32, {0x00FF0000});
  platform::ByteArray masks;
  for (std::uint32_t mask : {0xFF0000u, 0xFF00u, 0xFFu}) platform::AppendLe32(masks, mask);
  bmp.insert(bmp.begin() + 54, masks.begin(), masks.end());
  platform::WriteLe32(bmp, 30, 3);
  platform::WriteLe32(bmp, 10, 66);
  const std::optional<platform::BmpPixels> decoded = platform::DecodeBmpPixels(bmp);
  ASSERT_TRUE(decoded.has_value());
  EXPECT_EQ(decoded->At(0, 0) & 0xFFFFFF, 0xFF0000u);
}

}  // namespace
