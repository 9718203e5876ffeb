// Loading: blank bitmaps, BMP bytes read by the class and by the system's loader, files written
// by ImageMagick, bitmap handles, and the temporary files of loads running at the same time.
#include "bitmap/bitmap_operator.h"

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform/files.h"
#include "platform/handles.h"
#include "tests/bitmap/bitmap_test_support.h"
#include "tests/bitmap/bmp_variants.h"
#include "tests/platform/test_bmp.h"
#include "tests/support/image_reader.h"
#include "tests/support/win_test.h"

namespace {

using namespace bitmap_testing;
using platform::ByteArray;

// Loads pictures into BitmapOperator from BMP bytes, files and handles, and compares the pixels
// with the object that wrote the bytes or with a colour formula. ParseBmpBytes reads the bytes
// itself, while LoadFromBytes goes through a temporary file and the system's loader, so several
// tests send one picture through both. A refusal has to leave the object empty, which shows only
// if it held a bitmap before. The tests share the temporary folder: several end by listing the
// files with the prefix below, so planted files must be deleted first, and another process loading
// at the same moment could make them fail.
constexpr const char* kTemporaryPrefix = "位图操作_载入位图";

std::string TemporaryFolder() {
  char folder[MAX_PATH] = {};
  // GetTempPathA ends the path with a backslash, so callers append a file name directly.
  GetTempPathA(MAX_PATH, folder);
  return folder;
}

// The names in the temporary folder that start with the loader's prefix.
std::vector<std::string> LeftoverFiles() {
  std::vector<std::string> names;
  WIN32_FIND_DATAA found{};
  // The search depends on the prefix being spelled as the loader spells it. With another spelling
  // the list would be empty and the checks for leftover files would pass without looking at
  // anything.
  HANDLE search = FindFirstFileA((TemporaryFolder() + kTemporaryPrefix + "*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return names;
  // FindFirstFileA has already delivered the first match, so it is recorded before the next one is
  // asked for.
  do names.push_back(testing_support::Utf8(found.cFileName));
  while (FindNextFileA(search, &found));
  FindClose(search);
  return names;
}

std::string Joined(const std::vector<std::string>& names) {
  // The result is empty exactly when there are no names; comparing it with "" makes a failing test
  // print the files that were left.
  std::string text;
  for (const std::string& n : names) text += n + " ";
  return text;
}

// A bitmap at the bit count holding colours every depth keeps: white and black everywhere, and
// red, green and blue where the depth has them.
void Paint(BitmapOperator& object, int bits) {
  // Seven pixels do not fill a row at 24 bits: 21 bytes are padded to 24, so row padding is
  // exercised too. A failed ASSERT here leaves only Paint, and the calling test goes on.
  ASSERT_TRUE(object.CreateBlank(7, 5, bits));
  ASSERT_TRUE(object.SetPixelColor(0, 0, RGB(255, 255, 255)));
  ASSERT_TRUE(object.SetPixelColor(6, 4, RGB(255, 255, 255)));
  ASSERT_TRUE(object.SetPixelColor(3, 2, RGB(255, 0, 0)));
  ASSERT_TRUE(object.SetPixelColor(4, 2, RGB(0, 255, 0)));
  ASSERT_TRUE(object.SetPixelColor(5, 1, RGB(0, 0, 255)));
}

::testing::AssertionResult SamePixels(BitmapOperator& expected, BitmapOperator& actual) {
  // Sizes come first, so the loops never ask the second bitmap for a pixel outside it. Two objects
  // that both report size 0 count as the same, which the comparison of two refused loads relies
  // on.
  if (actual.GetWidth() != expected.GetWidth() || actual.GetHeight() != expected.GetHeight()) {
    return ::testing::AssertionFailure() << "size " << actual.GetWidth() << " x " << actual.GetHeight() << ", expected "
                                         << expected.GetWidth() << " x " << expected.GetHeight();
  }
  for (int y = 0; y < expected.GetHeight(); ++y) {
    for (int x = 0; x < expected.GetWidth(); ++x) {
      const std::uint32_t want = expected.GetPixelColor(x, y), got = actual.GetPixelColor(x, y);
      if (want != got) {
        return ::testing::AssertionFailure() << "at " << x << "," << y << ": " << Hex(got) << ", expected " << Hex(want);
      }
    }
  }
  return ::testing::AssertionSuccess();
}

// The bit count of the bitmap that the system's loader makes of the bytes.
int LoaderBitCount(const ByteArray& bmp) {
  // The name carries the process id to keep two running test programs apart, and lacks the
  // loader's prefix so that LeftoverFiles does not count it.
  const std::string path = TemporaryFolder() + "probe-loader-" + std::to_string(GetCurrentProcessId()) + ".bmp";
  platform::WriteBytesToFile(path, bmp);
  // Without LR_CREATEDIBSECTION the system makes a bitmap to suit the display, so its depth may
  // differ from the file's. That is why the round-trip test asks for the depth here instead of
  // expecting the file's.
  platform::GdiObject loaded(LoadImageA(nullptr, path.c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE));
  // The bitmap holds its own pixels once loaded, so the file can go before the handle is examined.
  DeleteFileA(path.c_str());
  BITMAP facts{};
  // 0 stands for a load that failed or a handle that could not be described.
  return loaded && GetObjectA(loaded.get(), sizeof(facts), &facts) ? facts.bmBitsPixel : 0;
}

TEST(BitmapBlank, SizesAndZeroPixels) {
  BitmapOperator object;
  ASSERT_TRUE(object.CreateBlank(3, 2, 24));
  // Three pixels of 3 bytes make 9, padded to 12; two rows give 24, and the 40-byte header makes
  // 64. The 14 are the file header.
  EXPECT_EQ(object.ToBmpBytes().size(), 14u + 64);
  EXPECT_EQ(object.GetPixelBytes(), ByteArray(24, 0));
  ASSERT_TRUE(object.CreateBlank(1, 1, 8));
  // The 8-bit size is a 40-byte header, 256 table entries of 4 bytes and one row padded to 4: 40 +
  // 1024 + 4 = 1068.
  EXPECT_EQ(object.ToBmpBytes().size(), 14u + 1068);
  EXPECT_EQ(Hex(object.GetPixelColor(0, 0)), "000000");
  EXPECT_EQ(Hex(PackedColour(object, 0, 0)), "000000");
}

TEST(BitmapBlank, RefusedSizesAndBitCounts) {
  // The two large cases fail differently: 65536 x 65536 x 4 is 2^34 bytes, which wraps to 0 in 32
  // bits, while 30000 x 30000 x 4 is 3,600,000,000, which fits an unsigned 32-bit number but not a
  // signed one.
  const struct {
    const char* name;
    int width, height, bits;
  } cases[] = {
      {"width 0", 0, 5, 24},     {"negative height", 5, -1, 24}, {"bit count 2", 4, 4, 2},
      {"bit count 0", 4, 4, 0},  {"16 GiB", 65536, 65536, 32},   {"no memory for it", 30000, 30000, 32},
  };
  for (const auto& c : cases) {
    BitmapOperator object;
    // The object starts with a bitmap, so the check for emptiness shows that a refused call drops
    // the old one.
    ASSERT_TRUE(object.CreateBlank(2, 2, 8));
    EXPECT_FALSE(object.CreateBlank(c.width, c.height, c.bits)) << c.name;
    EXPECT_TRUE(IsEmpty(object)) << c.name;
  }
}

TEST(BitmapRoundTrip, EveryBitCountThroughBothLoaders) {
  for (int bits : kBitCounts) {
    SCOPED_TRACE("bit count " + std::to_string(bits));
    BitmapOperator original;
    Paint(original, bits);
    const ByteArray bmp = original.ToBmpBytes();

    BitmapOperator parsed;
    ASSERT_TRUE(parsed.ParseBmpBytes(bmp));
    EXPECT_EQ(parsed.GetBitCount(), bits);
    EXPECT_EQ(parsed.GetHandleBitCount(), bits);
    // Pixel bytes and the whole file are compared as well as colours, since two different tables
    // or index values could show the same picture.
    EXPECT_EQ(parsed.GetPixelBytes(), original.GetPixelBytes());
    EXPECT_EQ(parsed.ToBmpBytes(), bmp);
    EXPECT_TRUE(SamePixels(original, parsed));

    BitmapOperator loaded;
    ASSERT_TRUE(loaded.LoadFromBytes(bmp));
    EXPECT_EQ(loaded.GetBitCount(), LoaderBitCount(bmp)) << "the bit count of the loader's bitmap";
    EXPECT_TRUE(SamePixels(original, loaded));
    // Checked inside the loop so that a leftover file is reported under the bit count that caused
    // it.
    EXPECT_EQ(Joined(LeftoverFiles()), "");
  }
}

TEST(BitmapParse, ShortOrSizelessBytesAreRefused) {
  BitmapOperator object;
  ASSERT_TRUE(object.CreateBlank(2, 2, 24));
  // 54 bytes are just the file header and a 40-byte info header, with nothing after them.
  EXPECT_FALSE(object.ParseBmpBytes(ByteArray(54, 0)));
  EXPECT_TRUE(IsEmpty(object));
  ByteArray zeroWidth = test_bmp::MakeBmp(1, 1, 32, {0});
  zeroWidth.resize(55);
  // The width is the 32-bit number at offset 18. It was 1, so clearing its two low bytes makes it
  // 0.
  zeroWidth[18] = zeroWidth[19] = 0;
  // The refusal before this emptied the object, so it is filled again to give the next check
  // something to lose.
  ASSERT_TRUE(object.CreateBlank(2, 2, 24));
  EXPECT_FALSE(object.ParseBmpBytes(zeroWidth));
  EXPECT_TRUE(IsEmpty(object));
  // Offset 30 is the compression field, 14 bytes of file header plus 16, and 1 there means RLE8.
  // The rest of the file stays a valid 2 x 2 picture.
  EXPECT_FALSE(object.ParseBmpBytes(bmp_variants::WithField32(test_bmp::MakeBmp(2, 2, 8, test_bmp::Pixels(4, 0)), 30, 1)))
      << "RLE8";
  EXPECT_TRUE(IsEmpty(object));
}

TEST(BitmapParse, SectionTakesTheFilesColourTable) {
  // Values are written red first, 0xRRGGBB, and Ref turns them into the form GetPixelColor answers
  // in. Three different colours fit the table at both depths.
  const test_bmp::Pixels pixels = {0x123456, 0xABCDEF, 0xABCDEF, 0x123456, 0x00FF80, 0x123456, 0x123456, 0x123456};
  for (int bits : {4, 8}) {
    SCOPED_TRACE("bit count " + std::to_string(bits));
    BitmapOperator object;
    ASSERT_TRUE(object.ParseBmpBytes(test_bmp::MakeBmp(4, 2, bits, pixels)));
    // Pixel i lies at column i % 4 and row i / 4, so number 5 is at (1, 1). Each is read from the
    // section and from the packed copy, because a table that reached only one of them would show
    // in the other.
    for (int i = 0; i < 8; ++i) {
      const std::uint32_t expected = test_bmp::Ref(pixels[static_cast<std::size_t>(i)]);
      EXPECT_EQ(Hex(object.GetPixelColor(i % 4, i / 4)), Hex(expected)) << "section, pixel " << i;
      EXPECT_EQ(Hex(PackedColour(object, i % 4, i / 4)), Hex(expected)) << "packed copy, pixel " << i;
    }
  }
}

TEST(BitmapParse, TopDownAndLongerHeadersReadTheSamePicture) {
  const test_bmp::Pixels picture = test_bmp::Block(6, 4, 0x00FFFFFF, 0x000000FF, 1, 0, 3, 2);
  BitmapOperator plain, topDown, v5;
  ASSERT_TRUE(plain.ParseBmpBytes(test_bmp::MakeBmp(6, 4, 24, picture)));
  ASSERT_TRUE(topDown.ParseBmpBytes(bmp_variants::TopDown(test_bmp::MakeBmp(6, 4, 24, picture))));
  // 124 is the size of a V5 header, 84 bytes more than the plain one, so the pixels start later in
  // the file.
  ASSERT_TRUE(v5.ParseBmpBytes(bmp_variants::InfoHeaderOfSize(test_bmp::MakeBmp(6, 4, 24, picture), 124)));
  // The comparisons below only show agreement with the plain file, so one pixel of that is first
  // tied to a known colour.
  EXPECT_EQ(Hex(plain.GetPixelColor(1, 0)), "0000FF");
  EXPECT_TRUE(SamePixels(plain, topDown));
  EXPECT_TRUE(SamePixels(plain, v5));
  // A top-down file stores its height as a negative number; the object has to answer with a
  // positive one.
  EXPECT_EQ(topDown.GetHeight(), 4) << "kept bottom-up";
}

// The picture ImageMagick converts: white, a red and a blue block, and 16 greys along the bottom row.
constexpr int kSourceWidth = 24, kSourceHeight = 6;
COLORREF SourceColour(int x, int y) {
  // The blocks sit at opposite ends of the height, so a picture read upside down does not match.
  if (x < 4 && y < 3) return RGB(255, 0, 0);
  if (x >= 4 && x < 8 && y >= 3) return RGB(0, 0, 255);
  if (y == 5 && x >= 8) {
    // Columns 8 to 23 give 8, 24, 40 and so on up to 248. With red, blue and white that makes 19
    // colours, more than a 4-bit table can hold, so the 4-bit case paints the greys white first.
    const int grey = (x - 8) * 16 + 8;
    return RGB(grey, grey, grey);
  }
  return RGB(255, 255, 255);
}

std::string WriteSource(const std::string& path) {
  // A binary PPM is this text header followed directly by three bytes per pixel, top row first and
  // without row padding. Zero bytes are fine, since the string is extended one character at a
  // time.
  std::string ppm = "P6\n" + std::to_string(kSourceWidth) + " " + std::to_string(kSourceHeight) + "\n255\n";
  for (int y = 0; y < kSourceHeight; ++y) {
    for (int x = 0; x < kSourceWidth; ++x) {
      const COLORREF c = SourceColour(x, y);
      ppm += static_cast<char>(GetRValue(c));
      ppm += static_cast<char>(GetGValue(c));
      ppm += static_cast<char>(GetBValue(c));
    }
  }
  platform::WriteBytesToFile(path, ByteArray(ppm.begin(), ppm.end()));
  return path;
}

// What a conversion leaves of the source colours. PureOnly expects the same values as All, but
// ShowsTheSource then skips the grey pixels.
enum class Colours { All, PureOnly, GreysErased, BlackAndWhite };

COLORREF ExpectedColour(Colours colours, int x, int y) {
  const COLORREF c = SourceColour(x, y);
  switch (colours) {
    case Colours::BlackAndWhite:
      // Weighted brightness out of 255, cut at the middle: red gives 76 and blue 29, so both turn
      // black. A grey keeps its value because the weights add up to 1000; 120 at column 15 turns
      // black and 136 at column 16 white.
      return (GetRValue(c) * 299 + GetGValue(c) * 587 + GetBValue(c) * 114) / 1000 >= 128 ? RGB(255, 255, 255) : 0;
    case Colours::GreysErased:
      // These are the pixels that the 4-bit case's rectangle from 8,5 to 23,5 covers; the two must
      // change together.
      return y == 5 && x >= 8 ? RGB(255, 255, 255) : c;
    default:
      return c;
  }
}

// One conversion and what must come of it. The arguments and format go to ConvertImage, and
// flipRows asks for a further step on the finished bytes.
struct MagickFile {
  const char* name;
  const char* arguments;
  const char* format;
  int parsedBits;  // 0: the class's own reading refuses the layout
  Colours colours;
  bool flipRows = false;
};

// At least one entry must have flipRows set: the test of top-down rows searches for it and uses
// the result without checking that it was found.
const MagickFile kMagickFiles[] = {
    {"1 bit", "-threshold 50% -type Bilevel", "BMP3", 1, Colours::BlackAndWhite},
    {"4 bits", "-fill white -draw 'rectangle 8,5 23,5' -type Palette -compress None", "BMP3", 4, Colours::GreysErased},
    {"8 bits", "-type Palette -compress None", "BMP3", 8, Colours::All},
    {"8 bits RLE", "-type Palette -compress RLE", "BMP3", 0, Colours::All},
    {"16 bits 5-5-5, V5 header", "-type TrueColor -define bmp:subtype=RGB555", "BMP", 16, Colours::PureOnly},
    {"16 bits 5-6-5", "-type TrueColor -define bmp:subtype=RGB565", "BMP", 0, Colours::PureOnly},
    {"24 bits", "-type TrueColor", "BMP3", 24, Colours::All},
    {"24 bits, V5 header", "-type TrueColor", "BMP", 24, Colours::All},
    {"24 bits, rows top-down", "-type TrueColor", "BMP3", 24, Colours::All, true},
    {"32 bits with alpha, V5 header", "-type TrueColorAlpha", "BMP", 32, Colours::All},
    {"OS/2 header, 8 bits", "-type Palette", "BMP2", 8, Colours::All},
    {"OS/2 header, 24 bits", "-type TrueColor", "BMP2", 24, Colours::All},
};

::testing::AssertionResult ShowsTheSource(BitmapOperator& object, Colours colours) {
  if (object.GetWidth() != kSourceWidth || object.GetHeight() != kSourceHeight) {
    return ::testing::AssertionFailure() << "size " << object.GetWidth() << " x " << object.GetHeight();
  }
  for (int y = 0; y < kSourceHeight; ++y) {
    for (int x = 0; x < kSourceWidth; ++x) {
      if (colours == Colours::PureOnly && y == 5 && x >= 8) continue;  // 5-bit greys are not exact
      const COLORREF want = ExpectedColour(colours, x, y);
      // Each pixel is read from the section and from the packed copy, and both have to be right.
      const COLORREF section = object.GetPixelColor(x, y), packed = PackedColour(object, x, y);
      if (section != want || packed != want) {
        return ::testing::AssertionFailure() << "at " << x << "," << y << ": section " << Hex(section) << ", packed "
                                             << Hex(packed) << ", expected " << Hex(want);
      }
    }
  }
  return ::testing::AssertionSuccess();
}

// ImageMagick's files in a folder of their own, removed with the object.
class MagickFolder {
 public:
  // The folder name is complete before the body runs, which creates the folder and then writes the
  // source picture into it.
  MagickFolder() : folder_(TemporaryFolder() + "probe-magick-" + std::to_string(GetCurrentProcessId())) {
    CreateDirectoryA(folder_.c_str(), nullptr);
    source_ = WriteSource(folder_ + "\\source.ppm");
  }
  // Files go first, because RemoveDirectoryA removes only an empty folder. This also runs when a
  // test is skipped or stops at a failed ASSERT.
  ~MagickFolder() {
    for (const std::string& path : made_) DeleteFileA(path.c_str());
    DeleteFileA(source_.c_str());
    RemoveDirectoryA(folder_.c_str());
  }
  // The file's bytes, rows flipped where the case asks; nothing when convert cannot be run.
  std::optional<ByteArray> Make(const MagickFile& file, std::string& path) {
    path = folder_ + "\\file" + std::to_string(made_.size()) + ".bmp";
    // The path is noted before the conversion, so a file that was only partly written is still
    // deleted. The first is file0.bmp.
    made_.push_back(path);
    std::optional<std::string> said = testing_support::ConvertImage(source_, file.arguments, file.format, path);
    if (!said) return std::nullopt;
    ByteArray bmp = platform::ReadFileBytes(path);
    // A short file is reported here but still returned, so the caller's own checks run on it too.
    EXPECT_GT(bmp.size(), 54u) << "convert said: " << *said;
    if (bmp.size() > 54 && file.flipRows) {
      bmp = bmp_variants::TopDown(bmp);
      // Written back so that the file at the path and the returned bytes stay the same.
      platform::WriteBytesToFile(path, bmp);
    }
    return bmp;
  }

 private:
  std::string folder_, source_;
  std::vector<std::string> made_;
};

TEST(BitmapMagickFiles, ReadRightOrRefusedThroughBothLoaders) {
  MagickFolder folder;
  for (const MagickFile& file : kMagickFiles) {
    SCOPED_TRACE(file.name);
    std::string path;
    const std::optional<ByteArray> bmp = folder.Make(file, path);
    // The skip ends the whole test, not just this case.
    if (!bmp) GTEST_SKIP() << "ImageMagick's convert could not be run from Wine";

    BitmapOperator parsed;
    if (file.parsedBits == 0) {
      EXPECT_FALSE(parsed.ParseBmpBytes(*bmp));
      EXPECT_TRUE(IsEmpty(parsed));
    } else {
      ASSERT_TRUE(parsed.ParseBmpBytes(*bmp));
      EXPECT_EQ(parsed.GetBitCount(), file.parsedBits);
      EXPECT_TRUE(ShowsTheSource(parsed, file.colours)) << "read by the class";
    }

    if (file.flipRows) continue;  // the system's loader on top-down rows: the next test
    BitmapOperator loaded, fromFile;
    // Which layouts the system's loader accepts is left open. An accepted file must show the right
    // picture and a refused one must leave the object empty.
    const bool accepted = loaded.LoadFromBytes(*bmp);
    if (accepted) {
      EXPECT_TRUE(ShowsTheSource(loaded, file.colours)) << "read by the system's loader";
    } else {
      EXPECT_TRUE(IsEmpty(loaded)) << "refused by the system's loader";
    }
    // Loading from the path has to reach the same verdict and picture as loading the bytes; when
    // both refuse, two empty objects are compared.
    EXPECT_EQ(fromFile.LoadFromFile(path), accepted);
    EXPECT_TRUE(SamePixels(loaded, fromFile));
  }
  EXPECT_EQ(Joined(LeftoverFiles()), "");
}

// Wine's ntdll exports this function and the one in Windows does not.
bool UnderWine() { return GetProcAddress(GetModuleHandleA("ntdll.dll"), "wine_get_version") != nullptr; }

TEST(BitmapMagickFiles, TopDownRowsThroughTheSystemLoader) {
  MagickFolder folder;
  const MagickFile& file = *std::find_if(std::begin(kMagickFiles), std::end(kMagickFiles),
                                         [](const MagickFile& f) { return f.flipRows; });
  std::string path;
  const std::optional<ByteArray> bmp = folder.Make(file, path);
  if (!bmp) GTEST_SKIP() << "ImageMagick's convert could not be run from Wine";
  BitmapOperator loaded;
  ASSERT_TRUE(loaded.LoadFromBytes(*bmp));
  // In the source (1, 1) is red and (12, 1) is white. Only when both read as black is the test
  // skipped; any other wrong picture still fails below.
  if (UnderWine() && loaded.GetPixelColor(1, 1) == 0 && loaded.GetPixelColor(12, 1) == 0) {
    GTEST_SKIP() << "Wine's LoadImage reads the rows of a top-down file as black";
  }
  EXPECT_TRUE(ShowsTheSource(loaded, file.colours));
}

TEST(BitmapLoadFromBytes, TwoLoadsAtOnceEachGetTheirOwnPicture) {
  struct Load {
    ByteArray bmp;
    COLORREF colour;
    int width;
    std::atomic<int> good{0};
    std::string failure;
  } loads[2];
  for (int i = 0; i < 2; ++i) {
    loads[i].colour = i == 0 ? RGB(255, 0, 0) : RGB(0, 0, 255);
    // The widths are 5 and 6 and the colours differ, so a thread that received the other's file is
    // noticed by either.
    loads[i].width = 5 + i;
    BitmapOperator source;
    ASSERT_TRUE(source.CreateBlank(loads[i].width, 4, 24));
    for (int x = 0; x < loads[i].width; ++x) ASSERT_TRUE(source.SetPixelColor(x, 1, loads[i].colour));
    loads[i].bmp = source.ToBmpBytes();
  }
  constexpr int kRounds = 40;
  // Both threads spin on this flag until the two exist, so that their loads really overlap.
  std::atomic<bool> go{false};
  std::vector<std::thread> threads;
  for (Load& load : loads) {
    // Each thread writes only to its own Load, which outlives it because of the join below. The
    // failure text therefore needs no lock and is read only after the threads have ended.
    threads.emplace_back([&load, &go] {
      while (!go) std::this_thread::yield();
      for (int round = 0; round < kRounds; ++round) {
        BitmapOperator object;
        if (!object.LoadFromBytes(load.bmp)) {
          load.failure = "load " + std::to_string(round) + " failed";
        } else if (object.GetWidth() != load.width || object.GetPixelColor(2, 1) != load.colour) {
          load.failure = "load " + std::to_string(round) + " read another picture: width " +
                         std::to_string(object.GetWidth()) + ", colour " + Hex(object.GetPixelColor(2, 1));
        } else {
          ++load.good;
        }
      }
    });
  }
  go = true;
  for (std::thread& t : threads) t.join();
  for (Load& load : loads) {
    EXPECT_EQ(load.good, kRounds) << load.failure;
  }
  EXPECT_EQ(Joined(LeftoverFiles()), "") << "no temporary file is left behind";
}

TEST(BitmapLoadFromBytes, AFileOfTheSameNameIsLeftAlone) {
  // This is taken to be the first name the loader tries: process id, thread id, then a number from
  // 0. The load must run on this same thread, or the planted file would not be in its way.
  const std::string planted = TemporaryFolder() + kTemporaryPrefix + "_" + std::to_string(GetCurrentProcessId()) + "_" +
                              std::to_string(GetCurrentThreadId()) + "_0.bmp";
  const ByteArray theirs = {'s', 'o', 'm', 'e', 'o', 'n', 'e', ' ', 'e', 'l', 's', 'e'};
  ASSERT_TRUE(platform::WriteBytesToFile(planted, theirs));
  BitmapOperator source;
  ASSERT_TRUE(source.CreateBlank(3, 3, 24));
  ASSERT_TRUE(source.SetPixelColor(1, 1, RGB(0, 255, 0)));
  BitmapOperator object;
  EXPECT_TRUE(object.LoadFromBytes(source.ToBmpBytes()));
  EXPECT_EQ(Hex(object.GetPixelColor(1, 1)), "00FF00");
  EXPECT_EQ(platform::ReadFileBytes(planted), theirs) << "the other file is neither overwritten nor removed";
  // The planted file starts with the loader's prefix, so it has to go before leftovers are listed.
  DeleteFileA(planted.c_str());
  EXPECT_EQ(Joined(LeftoverFiles()), "");
}

TEST(BitmapLoadFromBytes, WhenEveryNameIsTakenNothingIsTouched) {
  const std::string stem = TemporaryFolder() + kTemporaryPrefix + "_" + std::to_string(GetCurrentProcessId()) + "_" +
                           std::to_string(GetCurrentThreadId()) + "_";
  const ByteArray theirs = {'t', 'h', 'e', 'i', 'r', 's'};
  // Numbers 0 to 99 are taken to be all that the loader tries; if it went on to 100, the load
  // below would succeed.
  for (int n = 0; n < 100; ++n) ASSERT_TRUE(platform::WriteBytesToFile(stem + std::to_string(n) + ".bmp", theirs));
  BitmapOperator source;
  ASSERT_TRUE(source.CreateBlank(3, 3, 24));
  BitmapOperator object;
  EXPECT_FALSE(object.LoadFromBytes(source.ToBmpBytes())) << "no name left to write to";
  EXPECT_TRUE(IsEmpty(object));
  for (int n = 0; n < 100; ++n) {
    EXPECT_EQ(platform::ReadFileBytes(stem + std::to_string(n) + ".bmp"), theirs) << "file " << n;
  }
  // A gap in the middle shows that taken names are passed over until a free one turns up.
  DeleteFileA((stem + "57.bmp").c_str());
  EXPECT_TRUE(object.LoadFromBytes(source.ToBmpBytes())) << "the one free name is used";
  EXPECT_EQ(GetFileAttributesA((stem + "57.bmp").c_str()), INVALID_FILE_ATTRIBUTES) << "and removed again";
  // Number 57 is normally gone already, and deleting it again just fails without effect.
  for (int n = 0; n < 100; ++n) DeleteFileA((stem + std::to_string(n) + ".bmp").c_str());
  EXPECT_EQ(Joined(LeftoverFiles()), "");
}

TEST(BitmapLoadFromBytes, BytesTheLoaderCannotReadLeaveNothing) {
  BitmapOperator object;
  ASSERT_TRUE(object.CreateBlank(2, 2, 24));
  // Forty bytes of 7 lack the BM mark that a bitmap file begins with.
  EXPECT_FALSE(object.LoadFromBytes(ByteArray(40, 7)));
  EXPECT_TRUE(IsEmpty(object));
  EXPECT_FALSE(object.LoadFromBytes({}));
  EXPECT_EQ(Joined(LeftoverFiles()), "");
}

TEST(BitmapLoadFromFile, MissingFileIsRefused) {
  BitmapOperator object;
  ASSERT_TRUE(object.CreateBlank(2, 2, 24));
  EXPECT_FALSE(object.LoadFromFile(TemporaryFolder() + "no-such-file.bmp"));
  EXPECT_TRUE(IsEmpty(object));
}

TEST(BitmapLoadFromHandle, CopiesAndLeavesTheBitmapToItsOwner) {
  BitmapOperator source;
  Paint(source, 32);
  // A separate copy gives the test a bitmap of its own, outside the source object.
  platform::GdiObject bitmap(CopyImage(source.GetBitmapHandle(), IMAGE_BITMAP, 0, 0, 0));
  ASSERT_TRUE(bitmap);
  BitmapOperator own, eight;
  ASSERT_TRUE(own.LoadFromHandle(static_cast<HBITMAP>(bitmap.get())));
  // With no buffer GetObjectA answers the size it would need, which is not 0 for a live handle. So
  // this also checks that the load did not delete the owner's bitmap.
  EXPECT_EQ(own.GetBitCount(), GetObjectA(bitmap.get(), 0, nullptr) ? own.GetHandleBitCount() : 0);
  EXPECT_TRUE(SamePixels(source, own));
  ASSERT_TRUE(eight.LoadFromHandle(static_cast<HBITMAP>(bitmap.get()), 8));
  EXPECT_EQ(eight.GetBitCount(), 8);
  // 256 entries of 4 bytes.
  EXPECT_EQ(eight.GetPaletteSize(), 1024);
  EXPECT_TRUE(SamePixels(source, eight)) << "the picture's colours are in the default table";
  // Still the owner's: it can be selected, and so is in no device context.
  platform::MemoryDc dc(CreateCompatibleDC(nullptr));
  // A bitmap can be in only one device context at a time, so this would fail had the load left it
  // selected in another.
  const HGDIOBJ previous = SelectObject(dc.get(), bitmap.get());
  EXPECT_NE(previous, nullptr);
  EXPECT_EQ(Hex(GetPixel(dc.get(), 3, 2)), "FF0000");
  // Selected elsewhere it cannot be read here.
  BitmapOperator blocked;
  EXPECT_FALSE(blocked.LoadFromHandle(static_cast<HBITMAP>(bitmap.get())));
  EXPECT_TRUE(IsEmpty(blocked));
  // The old bitmap is put back because GDI does not delete a bitmap that is still selected.
  SelectObject(dc.get(), previous);
}

TEST(BitmapLoadFromHandle, WhatIsNotABitmapIsRefused) {
  // A live GDI handle of another kind, so the refusal has to come from its type and not from a
  // dead handle.
  platform::GdiObject brush(CreateSolidBrush(RGB(1, 2, 3)));
  BitmapOperator object;
  ASSERT_TRUE(object.CreateBlank(2, 2, 24));
  EXPECT_FALSE(object.LoadFromHandle(static_cast<HBITMAP>(brush.get())));
  EXPECT_TRUE(IsEmpty(object));
  EXPECT_FALSE(object.LoadFromHandle(nullptr));
  BitmapOperator source;
  Paint(source, 24);
  // Here the handle is good and only the requested depth is at fault.
  EXPECT_FALSE(object.LoadFromHandle(source.GetBitmapHandle(), 2)) << "bit count 2";
  EXPECT_TRUE(IsEmpty(object));
}

}  // namespace
