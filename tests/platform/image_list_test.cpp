/*
 * Follows pictures from BMP bytes to drawn pixels: they are made in memory, decoded, appended to
 * an image list that is itself a byte array, and turned into a native image list that is drawn on
 * green and read back. The byte tests compare whole lists, so a refused picture or extension must
 * leave no trace. Indices tie the stages together, since an append answers the picture's index and
 * the native list keeps it, even after a picture that cannot be decoded. Pixels are written as
 * 0xRRGGBB, while transparent colours are COLORREFs, with red in the low byte.
 */
#include "platform/image_list.h"

#include <cstdio>
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "platform/bmp_pixels.h"
#include "tests/platform/drawn_images.h"
#include "tests/platform/test_bmp.h"

using platform::ByteArray;
using test_bmp::BmpOptions;
using test_bmp::DrawnOnGreen;
using test_bmp::MakeBmp;
using test_bmp::Pixels;

namespace {

constexpr std::uint32_t kRed = 0xFF0000, kGreen = 0x00FF00, kBlue = 0x0000FF, kWhite = 0xFFFFFF,
                        kMagenta = 0xFF00FF, kYellow = 0xFFFF00, kCyan = 0x00FFFF;

// Every pixel differs from its neighbours in a way that shows a flipped, shifted or mis-padded row.
Pixels Gradient(int width, int height, const std::vector<std::uint32_t>& colours) {
  Pixels p;
  for (int y = 0; y < height; ++y) {
    // The colour index moves on by 1 along a row and by 3 from row to row, then wraps: with nine
    // colours, pixel (2, 1) takes colour 5.
    for (int x = 0; x < width; ++x) p.push_back(colours[(x + 3 * y) % colours.size()]);
  }
  return p;
}

struct DecodeCase {
  const char* name;
  int width, height, bits;
  // The cases below fill these by position: rows stored top-down, a full palette, and 16-bit
  // pixels with 5-6-5 bit fields.
  BmpOptions options;
  std::vector<std::uint32_t> colours;
};

// The pixels of a decoded DIB section, read back through GDI.
Pixels SectionPixels(HBITMAP section, int width, int height) {
  // GetDIBits is not told the size of the buffer, so it must have room for all the requested rows
  // before the call.
  Pixels out(static_cast<std::size_t>(width) * height);
  BITMAPINFO info = platform::TopDownDibInfo(width, height);
  // GetDIBits needs a device context for reference only; the section itself must not be selected
  // into one during the call.
  HDC screen = GetDC(nullptr);
  GetDIBits(screen, section, 0, static_cast<UINT>(height), out.data(), &info, DIB_RGB_COLORS);
  ReleaseDC(nullptr, screen);
  return out;
}

TEST(BmpDecode, EveryDepthAndRowOrderGivesThePixelsWritten) {
  const std::vector<std::uint32_t> two = {kRed, kWhite};
  const std::vector<std::uint32_t> many = {kRed, kGreen, kBlue, kWhite, kMagenta, kYellow, kCyan, 0x123456, 0x808080};
  // For the 16-bit cases: a channel keeps only 5 or 6 bits there, so only colours whose channels
  // are 0 or 255 are sure to come back unchanged. A value such as 0x123456 would not.
  const std::vector<std::uint32_t> exact = {kRed, kGreen, kBlue, kWhite, kMagenta, kYellow, 0};
  // Alpha must come through without touching the colour: 0x00A0B0C0 keeps its colour at alpha 0,
  // where premultiplied pixels would have lost it.
  const std::vector<std::uint32_t> alpha = {0xFF102030, 0x80405060, 0x00A0B0C0, 0x7FFFFFFF};
  const DecodeCase cases[] = {
      {"1 bit, odd width", 13, 3, 1, {}, two},
      {"1 bit, full palette, top-down", 9, 4, 1, {true, true}, two},
      {"4 bits", 7, 5, 4, {}, many},
      {"4 bits, full palette", 5, 2, 4, {false, true}, many},
      {"8 bits", 5, 3, 8, {}, many},
      {"8 bits, full palette, top-down", 6, 4, 8, {true, true}, many},
      {"16 bits 5-5-5", 5, 3, 16, {}, exact},
      {"16 bits 5-6-5 bit fields, top-down", 3, 4, 16, {true, false, true}, exact},
      {"24 bits, padded rows", 5, 3, 24, {}, many},
      {"24 bits, top-down", 5, 3, 24, {true}, many},
      {"32 bits with alpha", 4, 3, 32, {}, alpha},
      {"32 bits, top-down", 3, 5, 32, {true}, alpha},
  };
  for (const DecodeCase& c : cases) {
    SCOPED_TRACE(c.name);
    Pixels written = Gradient(c.width, c.height, c.colours);
    ByteArray bmp = MakeBmp(c.width, c.height, c.bits, written, c.options);
    // Below 32 bits a picture has no alpha.
    Pixels expected = written;
    if (c.bits < 32) {
      for (auto& p : expected) p &= 0xFFFFFF;
    }
    auto decoded = platform::DecodeBmpPixels(bmp);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->width, c.width);
    EXPECT_EQ(decoded->height, c.height);
    EXPECT_EQ(decoded->pixels, expected);

    // The same bytes go through the second way of decoding, which gives a GDI bitmap, and must
    // show the same pixels when GDI reads them back.
    platform::GdiObject section(platform::DecodeBmp(bmp));
    ASSERT_TRUE(section);
    DIBSECTION dib{};
    // GetObjectA fills the whole DIBSECTION only for a bitmap made as a DIB section; for another
    // bitmap it answers the smaller size of a BITMAP.
    ASSERT_EQ(GetObjectA(section.get(), sizeof(dib), &dib), static_cast<int>(sizeof(dib)));
    EXPECT_EQ(dib.dsBm.bmWidth, c.width);
    EXPECT_EQ(dib.dsBm.bmHeight, c.height);
    EXPECT_EQ(dib.dsBm.bmBitsPixel, 32);
    EXPECT_EQ(SectionPixels(static_cast<HBITMAP>(section.get()), c.width, c.height), expected);
  }
}

// Picture bytes that no decoder can take, each made from a good picture.
struct BadCase {
  const char* name;
  // The picture is passed by value, so each kind of damage starts from an intact copy and the
  // cases do not add up.
  ByteArray (*make)(ByteArray good);
};

// Overwrites four bytes, low byte first as in BMP headers: 0x40000000 at 18 puts 00 00 00 40 in
// bytes 18 to 21. The caller must see to it that at + 3 lies inside the array.
void Set32(ByteArray& b, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<unsigned char>(v >> (8 * i));
}

// The positions are fields of the BMP headers: 10 the pixel offset, 14 the header size, 18 the
// width, 22 the height, 28 the bits per pixel, 30 the compression. The huge width is chosen so
// that four bytes per pixel come to 2^32, which wraps to 0 in 32 bits. The last case keeps 14 + 40
// + 8 bytes, enough for two palette entries of 4 bytes.
const BadCase kBadPictures[] = {
    {"empty", [](ByteArray) { return ByteArray{}; }},
    {"only the signature", [](ByteArray) { return ByteArray{'B', 'M'}; }},
    {"not BM", [](ByteArray b) { b[1] = 'X'; return b; }},
    {"last pixel row cut short", [](ByteArray b) { b.pop_back(); return b; }},
    {"7 bits per pixel", [](ByteArray b) { b[28] = 7; return b; }},
    {"run-length compressed", [](ByteArray b) { Set32(b, 30, 1); return b; }},
    {"width 0", [](ByteArray b) { Set32(b, 18, 0); return b; }},
    {"height 0", [](ByteArray b) { Set32(b, 22, 0); return b; }},
    {"core header", [](ByteArray b) { Set32(b, 14, 12); return b; }},
    {"pixel offset past the end", [](ByteArray b) { Set32(b, 10, static_cast<std::uint32_t>(b.size() + 1)); return b; }},
    {"huge width", [](ByteArray b) { Set32(b, 18, 0x40000000); return b; }},
    {"palette past the end", [](ByteArray b) { b.resize(14 + 40 + 8); return b; }},
};

TEST(BmpDecode, BrokenPicturesGiveNothing) {
  // Eight bits per pixel, so that there is a palette to cut short. The intact picture must decode
  // first, or the refusals below would prove nothing.
  ByteArray good = MakeBmp(4, 4, 8, Gradient(4, 4, {kRed, kBlue, kGreen}));
  ASSERT_TRUE(platform::DecodeBmpPixels(good));
  for (const BadCase& c : kBadPictures) {
    SCOPED_TRACE(c.name);
    ByteArray bad = c.make(good);
    EXPECT_FALSE(platform::DecodeBmpPixels(bad));
    EXPECT_EQ(platform::DecodeBmp(bad), nullptr);
  }
}

// An array without any bytes is a valid list of no pictures, though it lacks the header that a
// filled list starts with. The native list made from it exists and holds no images.
TEST(ImageListBytes, EmptyBytesAreAnEmptyList) {
  ByteArray empty;
  EXPECT_EQ(platform::ImageListCount(empty), 0);
  EXPECT_TRUE(platform::ImageListPicture(empty, 0).empty());
  EXPECT_FALSE(platform::ImageListTransparentColour(empty, 0));
  platform::NativeImageList native(platform::CreateNativeImageList(empty));
  ASSERT_TRUE(native);
  EXPECT_EQ(ImageList_GetImageCount(native.get()), 0);
}

// Without a given colour the top-left pixel as seen decides, not the first one stored: a bottom-up
// picture stores its bottom row first, so the first case would wrongly give red. The pixel's alpha
// is dropped and its channels are swapped into a COLORREF, so 0xFF123456 becomes 0x563412.
TEST(ImageListBytes, AppendedPicturesKeepTheirBytesAndTransparentColour) {
  struct Case {
    const char* name;
    ByteArray bmp;
    // nullopt leaves the choice to the picture, while CLR_NONE says that nothing is transparent;
    // the latter is read back as nullopt.
    std::optional<COLORREF> given;
    std::optional<COLORREF> expected;
  };
  // Top-left differs from bottom-left in each, so the row order decides the default colour.
  const Case cases[] = {
      {"24 bits bottom-up, default", MakeBmp(16, 16, 24, test_bmp::Block(16, 16, kBlue, kRed, 0, 8, 16, 16)), std::nullopt,
       test_bmp::Ref(kBlue)},
      {"24 bits top-down, default", MakeBmp(16, 16, 24, test_bmp::Block(16, 16, kBlue, kRed, 0, 0, 16, 8), {true}),
       std::nullopt, test_bmp::Ref(kRed)},
      {"8 bits, default", MakeBmp(5, 3, 8, test_bmp::Block(5, 3, kGreen, kMagenta, 0, 0, 1, 1)), std::nullopt,
       test_bmp::Ref(kMagenta)},
      {"32 bits with alpha, default", MakeBmp(2, 2, 32, {0xFF123456, 0, 0, 0}, {true}), std::nullopt, 0x563412},
      {"explicit colour", MakeBmp(2, 2, 24, {kRed, kRed, kRed, kRed}), COLORREF{0x00ABCDEF}, 0x00ABCDEF},
      {"explicit none", MakeBmp(2, 2, 24, {kRed, kRed, kRed, kRed}), COLORREF{CLR_NONE}, std::nullopt},
  };
  ByteArray list;
  int index = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(platform::ImageListAddPicture(list, c.bmp, c.given), index);
    EXPECT_EQ(platform::ImageListCount(list), index + 1);
    ++index;
  }
  // The pictures are read back only after the last append, so an append that disturbed an earlier
  // picture would show here.
  for (int i = 0; i < index; ++i) {
    SCOPED_TRACE(cases[i].name);
    EXPECT_EQ(platform::ImageListPicture(list, i), cases[i].bmp);
    EXPECT_EQ(platform::ImageListTransparentColour(list, i), cases[i].expected);
  }
  // The first index past the end and a negative one both give empty bytes.
  EXPECT_TRUE(platform::ImageListPicture(list, index).empty());
  EXPECT_TRUE(platform::ImageListPicture(list, -1).empty());
}

TEST(ImageListBytes, UndecodablePicturesLeaveTheListAsItWas) {
  ByteArray good = MakeBmp(4, 4, 24, Gradient(4, 4, {kRed, kBlue}));
  ByteArray list;
  ASSERT_EQ(platform::ImageListAddPicture(list, good), 0);
  const ByteArray before = list;
  // A refused picture answers -1 and changes no byte, the count included.
  for (const BadCase& c : kBadPictures) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(platform::ImageListAddPicture(list, c.make(good)), -1);
    EXPECT_EQ(list, before);
  }
  // As long as a list's header but with another magic: such bytes are refused, not replaced by a
  // new list.
  ByteArray notAList = {'X', 'Y', 'Z', '1', 0, 0, 0, 0};
  const ByteArray notAListBefore = notAList;
  EXPECT_EQ(platform::ImageListAddPicture(notAList, good), -1);
  EXPECT_EQ(notAList, notAListBefore);
  EXPECT_EQ(platform::ImageListAddPicture(list, good), 1) << "the list still takes a good picture afterwards";
}

// The bytes of a list as its layout describes them, written here on their own: "IML1", the count,
// then per picture its transparent colour, its length and its BMP bytes.
struct Listed {
  // A COLORREF, or kNoTransparentColour for a picture that has none.
  std::uint32_t transparent;
  ByteArray bmp;
};
// The header takes 8 bytes and each picture 8 more ahead of its own bytes, so the BMP of the first
// picture starts at byte 16.
ByteArray LaidOut(const std::vector<Listed>& pictures) {
  ByteArray list = {'I', 'M', 'L', '1'};
  test_bmp::Put32(list, static_cast<std::uint32_t>(pictures.size()));
  for (const Listed& p : pictures) {
    test_bmp::Put32(list, p.transparent);
    test_bmp::Put32(list, static_cast<std::uint32_t>(p.bmp.size()));
    list.insert(list.end(), p.bmp.begin(), p.bmp.end());
  }
  return list;
}

TEST(ImageListBytes, EveryAppendGivesTheNextIndexAndTheLaidOutBytes) {
  const std::uint32_t colours[] = {kRed, kGreen, kBlue, kWhite, kMagenta, kYellow, kCyan};
  ByteArray list;
  std::vector<Listed> written;
  // Long enough for the list's storage to move many times; sizes, depths and colours vary.
  for (int i = 0; i < 150; ++i) {
    SCOPED_TRACE("picture " + std::to_string(i));
    // The periods 17, 5 and 3 share no factor, so a combination of width, height and depth would
    // repeat only after 255 pictures. Picture 0 is 1 x 1 at 8 bits.
    const int width = 1 + i % 17, height = 1 + i % 5, bits = i % 3 == 0 ? 8 : (i % 3 == 1 ? 24 : 32);
    const std::uint32_t corner = colours[i % 7], rest = colours[(i + 3) % 7];
    // Only the top-left pixel has the corner colour, so it alone can be the source of the default.
    // The rest is three places on among seven colours and therefore always differs.
    ByteArray bmp = MakeBmp(width, height, bits, test_bmp::Block(width, height, rest, corner, 0, 0, 1, 1), {i % 2 == 0});
    std::optional<std::uint32_t> given;
    // The multiplier gives each channel a value of its own: picture 4 gets 0x0004080C. The factor
    // stays below 50, so the largest channel is 3 * 49 = 147 and none carries into the next.
    // Picture 0 gets colour 0, which counts as given.
    if (i % 4 == 0) given = 0x00010203u * static_cast<std::uint32_t>(i % 50);
    // These indices are odd, so they never replace a colour set on the line above.
    if (i % 10 == 5) given = platform::kNoTransparentColour;
    ASSERT_EQ(platform::ImageListAddPicture(list, bmp, given), i);
    written.push_back({given ? *given : test_bmp::Ref(corner), bmp});
    // The whole list is compared after each append, which checks the count and the bytes of the
    // earlier pictures along with the new one.
    ASSERT_EQ(list, LaidOut(written));
  }
  EXPECT_EQ(platform::ExactImageListCount(list), 150u);
}

TEST(ImageListBytes, BytesWithoutAnImageListsHeaderTakeNoPicture) {
  const ByteArray good = MakeBmp(4, 4, 24, Gradient(4, 4, {kRed, kBlue}));
  auto header = [](const char* magic, std::uint32_t count) {
    ByteArray b(magic, magic + 4);
    test_bmp::Put32(b, count);
    return b;
  };
  // Adds zero bytes behind the header. The 16 used below have room for at most two pictures'
  // 8-byte fields, so a count of three cannot be true.
  auto padded = [](ByteArray b, std::size_t n) {
    b.resize(b.size() + n, 0);
    return b;
  };
  const struct {
    const char* name;
    ByteArray bytes;
  } cases[] = {
      {"another magic", header("XYZ1", 0)},
      {"the magic in lower case", header("iml1", 0)},
      {"the magic alone", ByteArray{'I', 'M', 'L', '1'}},
      {"one byte short of the header", ByteArray{'I', 'M', 'L', '1', 0, 0, 0}},
      {"a count of more pictures than the bytes can hold", padded(header("IML1", 3), 16)},
      {"a BMP picture", good},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ByteArray bytes = c.bytes;
    EXPECT_EQ(platform::ImageListAddPicture(bytes, good), -1);
    // Compared with the case's own copy: a refusal must not even touch bytes that are no list.
    EXPECT_EQ(bytes, c.bytes);
    EXPECT_FALSE(platform::ExactImageListCount(bytes));
  }
}

TEST(ImageListBytes, AnAppendLooksAtTheHeaderOnly) {
  // A sound header over a picture whose length runs past the end: the list is damaged, and an
  // append, which reads no picture already there, puts the new one after it.
  ByteArray damaged = {'I', 'M', 'L', '1'};
  // The count says one picture, and that picture's length claims 1000 bytes, none of which follow.
  test_bmp::Put32(damaged, 1);
  test_bmp::Put32(damaged, platform::kNoTransparentColour);
  test_bmp::Put32(damaged, 1000);
  const ByteArray good = MakeBmp(2, 2, 24, Gradient(2, 2, {kRed, kBlue}));
  ASSERT_FALSE(platform::ReadImageListEntries(damaged));
  const std::size_t before = damaged.size();
  // The index comes from the header's count, not from walking the pictures; a walk would have
  // stopped at the broken length.
  EXPECT_EQ(platform::ImageListAddPicture(damaged, good), 1);
  // The append adds the picture's 8 bytes of colour and length and then its BMP bytes.
  EXPECT_EQ(damaged.size(), before + 8 + good.size());
  EXPECT_FALSE(platform::ReadImageListEntries(damaged)) << "readers go on refusing the list";
}

TEST(ImageListBytes, AnExtensionKeepsEveryShownByteAndEndsWithWholePictures) {
  ByteArray shown;
  platform::ImageListAddPicture(shown, MakeBmp(3, 3, 24, Gradient(3, 3, {kRed, kBlue})));
  platform::ImageListAddPicture(shown, MakeBmp(2, 5, 8, Gradient(2, 5, {kGreen, kCyan})), COLORREF{0x00112233});
  // Both longer lists grow from copies of the shown one, so their pictures start with the same
  // bytes and only the count in the header differs.
  ByteArray longer = shown;
  platform::ImageListAddPicture(longer, MakeBmp(4, 4, 32, Gradient(4, 4, {kYellow, kMagenta}), {true}));
  platform::ImageListAddPicture(longer, MakeBmp(16, 16, 24, Gradient(16, 16, {kWhite, kRed})));
  ByteArray oneMore = shown;
  platform::ImageListAddPicture(oneMore, MakeBmp(1, 1, 24, {kBlue}));
  ByteArray fewer;
  platform::ImageListAddPicture(fewer, platform::ImageListPicture(shown, 0));
  ASSERT_EQ(platform::ExactImageListCount(shown), 2u);
  ASSERT_EQ(platform::ExactImageListCount(longer), 4u);

  // Flips a single bit, the least change there can be. At 8 + 8 it hits the first BMP byte of
  // picture 0, behind the list's header and the picture's colour and length.
  auto changed = [](ByteArray b, std::size_t at) {
    b[at] ^= 0x01;
    return b;
  };
  // The count lies in bytes 4 to 7, low byte first. Longer holds four pictures, so a count of 5
  // promises one too many and 3 leaves bytes over at the end.
  auto withCount = [](ByteArray b, std::uint32_t count) {
    for (int i = 0; i < 4; ++i) b[4 + i] = static_cast<unsigned char>(count >> (8 * i));
    return b;
  };
  // Lengthening fills with 0x5A and shortening cuts from the end; either way the list no longer
  // ends with a whole picture.
  auto resized = [](ByteArray b, std::size_t size) {
    b.resize(size, 0x5A);
    return b;
  };
  const struct {
    const char* name;
    ByteArray list;
    // The number of pictures the caller believes are shown; it has to match the header of the
    // shown list, or the extension is refused.
    std::uint32_t shownCount;
    int added;  // -1: not an extension
  } cases[] = {
      {"two more pictures", longer, 2, 2},
      {"one more picture", oneMore, 2, 1},
      {"the same list", shown, 2, -1},
      {"fewer pictures", fewer, 2, -1},
      {"the first byte of a shown picture changed", changed(longer, 8 + 8), 2, -1},
      {"the last shown byte changed", changed(longer, shown.size() - 1), 2, -1},
      {"the magic changed", changed(longer, 0), 2, -1},
      {"a byte after the last picture", resized(longer, longer.size() + 1), 2, -1},
      {"the last picture cut short", resized(longer, longer.size() - 1), 2, -1},
      {"a count above the pictures there", withCount(longer, 5), 2, -1},
      {"a count below them", withCount(longer, 3), 2, -1},
      {"a shown count that is not the shown list's", longer, 1, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case extends a fresh copy, so one that succeeds does not change the start of the next.
    ByteArray target = shown;
    auto added = platform::ExtendImageList(target, c.shownCount, c.list);
    if (c.added < 0) {
      EXPECT_FALSE(added);
      EXPECT_EQ(target, shown) << "the shown list is left as it was";
      continue;
    }
    ASSERT_TRUE(added);
    EXPECT_EQ(target, c.list);
    auto all = platform::ReadImageListEntries(c.list);
    ASSERT_TRUE(all);
    ASSERT_EQ(added->size(), static_cast<std::size_t>(c.added));
    for (std::size_t i = 0; i < added->size(); ++i) {
      // Only the new pictures are answered, so entry i is picture 2 + i of the full list. Its
      // offset must equal the one a full read gives, which means it is counted from the start of
      // the whole list.
      const platform::ImageListEntry& expected = (*all)[2 + i];
      EXPECT_EQ((*added)[i].offset, expected.offset) << "added picture " << i;
      EXPECT_EQ((*added)[i].length, expected.length) << "added picture " << i;
      EXPECT_EQ((*added)[i].transparent, expected.transparent) << "added picture " << i;
    }
  }
  EXPECT_FALSE(platform::ExactImageListCount(resized(longer, longer.size() + 1))) << "bytes after the pictures";
  EXPECT_FALSE(platform::ExactImageListCount(ByteArray{})) << "the empty list has no header to extend";
}

// Prints what one append costs as the list grows; an append that does not depend on the list's
// length shows as a flat time per picture.
TEST(ImageListBytes, BenchmarkAppendTimes) {
  const ByteArray picture = MakeBmp(16, 16, 32, Gradient(16, 16, {kRed, kGreen, kBlue}));
  ByteArray list;
  LARGE_INTEGER frequency;
  QueryPerformanceFrequency(&frequency);
  int count = 0;
  // The list is not emptied between the steps, so the last one measures 4000 appends to a list
  // that already holds 4000 pictures.
  for (int upTo : {500, 1000, 2000, 4000, 8000}) {
    LARGE_INTEGER start, end;
    const int from = count;
    QueryPerformanceCounter(&start);
    while (count < upTo) ASSERT_EQ(platform::ImageListAddPicture(list, picture), count++);
    QueryPerformanceCounter(&end);
    // Performance counter ticks divided by the ticks per second, times a million, give
    // microseconds. Nothing fails for being slow: only the indices are asserted.
    const double us = 1e6 * static_cast<double>(end.QuadPart - start.QuadPart) / static_cast<double>(frequency.QuadPart);
    std::printf("[ BENCH    ] appends %5d to %5d: %6.2f us per picture (list of %zu KB)\n", from, upTo,
                us / (upTo - from), list.size() / 1024);
  }
}

TEST(NativeImageList, OneMaskedSixteenPixelImagePerPicture) {
  ByteArray list;
  // 0: magenta around a blue block; the top-left colour turns transparent.
  Pixels framed = test_bmp::Block(16, 16, kMagenta, kBlue, 4, 4, 12, 12);
  ASSERT_EQ(platform::ImageListAddPicture(list, MakeBmp(16, 16, 24, framed)), 0);
  // 1: 32 x 32 in four quadrants at 8 bits, with an explicit transparent colour found nowhere.
  Pixels quadrants(32 * 32);
  // Quadrants of 16 pixels a side, each in one colour, show at once whether the shrunken picture
  // is shifted or mirrored.
  for (int y = 0; y < 32; ++y) {
    for (int x = 0; x < 32; ++x) quadrants[y * 32 + x] = y < 16 ? (x < 16 ? kRed : kBlue) : (x < 16 ? kYellow : kCyan);
  }
  ASSERT_EQ(platform::ImageListAddPicture(list, MakeBmp(32, 32, 8, quadrants), COLORREF{0x00010203}), 1);
  // 2: 32 bits with opaque alpha everywhere: the mask, not the alpha, decides.
  Pixels opaque = test_bmp::Block(16, 16, 0xFFFFFFFF, 0xFFFF0000, 0, 0, 16, 4);
  // The block has made the top four rows red. One white pixel among them checks that the mask can
  // cut out a single pixel, and since the transparent colour carries no alpha, the match has to go
  // by the colour alone.
  opaque[0] = 0xFFFFFFFF;
  ASSERT_EQ(platform::ImageListAddPicture(list, MakeBmp(16, 16, 32, opaque, {true}), test_bmp::Ref(kWhite)), 2);
  // 3: no transparent colour at all.
  ASSERT_EQ(platform::ImageListAddPicture(list, MakeBmp(16, 16, 24, framed), COLORREF{CLR_NONE}), 3);
  // 4: bytes spliced in by hand that no decoder takes still hold their place.
  const char junk[] = "not a picture";
  // The fields go in the order of the list's layout: transparent colour, length, bytes. sizeof
  // counts the string's closing zero, and the insert copies it too, so length and bytes agree.
  test_bmp::Put32(list, 0);
  test_bmp::Put32(list, sizeof(junk));
  list.insert(list.end(), junk, junk + sizeof(junk));
  // Raises the low byte of the count from 4 to 5 for the picture spliced in. Without this the next
  // append would answer 4 and the list would end in bytes that no count covers.
  list[4] = 5;
  // 5: after the blank one, pictures keep their indices.
  ASSERT_EQ(platform::ImageListAddPicture(list, MakeBmp(16, 16, 24, Pixels(256, kYellow)), COLORREF{0}), 5);

  platform::NativeImageList native(platform::CreateNativeImageList(list));
  ASSERT_TRUE(native);
  // Five appended pictures and the spliced one: the undecodable one is not skipped, or picture 5
  // would move to index 4.
  ASSERT_EQ(ImageList_GetImageCount(native.get()), 6);
  int cx = 0, cy = 0;
  ImageList_GetIconSize(native.get(), &cx, &cy);
  EXPECT_EQ(cx, 16);
  EXPECT_EQ(cy, 16);

  std::vector<Pixels> drawn = DrawnOnGreen(native.get());
  Pixels expected0 = test_bmp::Block(16, 16, kGreen, kBlue, 4, 4, 12, 12);
  Pixels expected1(256);
  for (int y = 0; y < 16; ++y) {
    // Halving takes every second pixel, so the 16-pixel quadrants of the source become 8 pixels
    // wide and high.
    for (int x = 0; x < 16; ++x) expected1[y * 16 + x] = y < 8 ? (x < 8 ? kRed : kBlue) : (x < 8 ? kYellow : kCyan);
  }
  Pixels expected2 = test_bmp::Block(16, 16, kGreen, kRed, 0, 0, 16, 4);
  // The single white pixel is transparent and shows the background, although the red stripe
  // surrounds it.
  expected2[0] = kGreen;
  EXPECT_EQ(drawn[0], expected0) << "transparent magenta shows the green beneath";
  EXPECT_EQ(drawn[1], expected1) << "32 x 32 scaled to 16 x 16 by nearest pixel";
  EXPECT_EQ(drawn[2], expected2) << "opaque alpha does not hide the mask";
  EXPECT_EQ(drawn[3], framed) << "no transparent colour: drawn whole";
  EXPECT_EQ(drawn[4], Pixels(256, kGreen)) << "an undecodable picture is a blank image";
  EXPECT_EQ(drawn[5], Pixels(256, kYellow));
}

// At a larger scale every picture is drawn at the scaled size by nearest pixel: each pixel one of
// the picture's own colours, the block's edges where the source pixels fall, the mask scaled with it.
TEST(NativeImageList, PicturesAtAScaledSizeAreCrispAndKeepTheirMask) {
  ByteArray list;
  ASSERT_EQ(platform::ImageListAddPicture(list, MakeBmp(16, 16, 24, test_bmp::Block(16, 16, kMagenta, kBlue, 4, 4, 12, 12))), 0);
  ASSERT_EQ(platform::ImageListAddPicture(list, MakeBmp(8, 8, 24, Pixels(64, kYellow)), COLORREF{CLR_NONE}), 1);
  // Scaling must happen in the native list only; this copy shows at the end that the stored
  // pictures kept their bytes.
  const ByteArray before = list;
  const struct {
    // The block spans pixels 4 to 12 of 16, and its edges scale with the picture: at 20 they are 4
    // * 20 / 16 = 5 and 12 * 20 / 16 = 15. The end is the first pixel after the block.
    int size, blockStart, blockEnd;
  } cases[] = {{20, 5, 15}, {24, 6, 18}, {32, 8, 24}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.size << " x " << c.size);
    platform::NativeImageList native(platform::CreateNativeImageList(list, c.size));
    ASSERT_TRUE(native);
    int cx = 0, cy = 0;
    ImageList_GetIconSize(native.get(), &cx, &cy);
    EXPECT_EQ(cx, c.size);
    EXPECT_EQ(cy, c.size);
    std::vector<Pixels> drawn = DrawnOnGreen(native.get(), c.size);
    ASSERT_EQ(drawn.size(), 2u);
    // The magenta frame must vanish completely: a blend of magenta and blue along the block's edge
    // would miss the mask and show as a coloured seam.
    EXPECT_EQ(drawn[0], test_bmp::Block(c.size, c.size, kGreen, kBlue, c.blockStart, c.blockStart, c.blockEnd, c.blockEnd));
    EXPECT_EQ(drawn[1], Pixels(static_cast<std::size_t>(c.size) * c.size, kYellow)) << "another size scales to it too";
  }
  EXPECT_EQ(list, before) << "the bytes stay as they are";
}

}  // namespace
