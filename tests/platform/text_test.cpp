/*
 * Checks the GBK text functions and the memory file against literal inputs and results. Text
 * positions count bytes from 1, and -1 means not found, so the expected numbers depend on two-byte
 * characters taking two positions. Several cases place an ASCII-looking or A1 byte second in a
 * pair, because code that compares single bytes would pass everything else and fail there. The
 * memory file test runs one handle through open, write, seek, read and close in that order.
 */
#include "platform/text.h"

#include <gtest/gtest.h>

#include "platform/memory_file.h"
#include "tests/support/win_test.h"

using platform::GbkText;
using testing_support::Utf8;

namespace {

// "中" is D6 D0 and "文" is CE C4 in GBK; "的" is B5 C4, whose trail byte C4 also ends "文".
const GbkText kZhong = "中", kWen = "文", kDe = "的";

struct FindCase {
  const char* name;
  GbkText text, sought;
  int start;
  bool ignoreCase;
  int expected;
};

TEST(Text, FindSubtextCases) {
  // In "ab中文" the bytes are 61 62 D6 D0 CE C4, so "文" is found at 5, not at character 4. Literals
  // such as "\x81" "A" are split because a hex escape would otherwise swallow the A as a further
  // digit.
  const FindCase cases[] = {
      {"first occurrence", "abcabc", "bc", 1, false, 2},
      {"from a later start", "abcabc", "bc", 3, false, 5},
      {"absent", "abc", "x", 1, false, -1},
      {"case-sensitive", "Button", "button", 1, false, -1},
      {"ASCII folded", "Button", "bUTTON", 1, true, 1},
      {"empty sought in text", "abc", "", 1, false, 1},
      {"empty sought in empty text", "", "", 1, false, -1},
      {"start below 1 counts as 1", "abc", "a", 0, false, 1},
      {"start past the end", "abc", "a", 9, false, -1},
      {"Chinese found on its lead byte", "ab" + kZhong + kWen, kWen, 1, false, 5},
      // "的" starts with B5; its trail C4 must not be taken for the start of anything.
      {"never from a trail byte", kDe + "D", "\xC4" "D", 1, false, -1},
      {"two-byte sought inside a run", kWen + kDe + kWen, kDe, 1, false, 3},
      {"trail byte that looks like ASCII", "\x81" "A" "A", "A", 1, false, 3},
  };
  for (const FindCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(platform::FindSubtext(c.text, c.sought, c.start, c.ignoreCase), c.expected)
        << "text " << Utf8(c.text) << ", sought " << Utf8(c.sought);
  }
}

TEST(Text, ToIntAndToText) {
  // Parsing skips leading blanks, takes a sign and stops at the first non-digit; without digits
  // the result is 0. Values past 31 bits wrap modulo 2^32, so 4294967295 becomes -1.
  const struct {
    GbkText text;
    int expected;
  } cases[] = {{"123", 123}, {"-45", -45}, {"  7", 7}, {"", 0}, {"abc", 0}, {"12abc", 12}, {"4294967295", -1},
               {"2147483648", INT32_MIN}, {"+9", 9}};
  for (const auto& c : cases) EXPECT_EQ(platform::ToInt(c.text), c.expected) << "text " << c.text;
  EXPECT_EQ(platform::ToText(-2147483647 - 1), "-2147483648");
  EXPECT_EQ(platform::ToText(0), "0");
  EXPECT_EQ(platform::ToInt(platform::ToText(-123456)), -123456);
}

TEST(Text, SplitTextKeepsInnerEmptyPartsAndDropsALastEmptyOne) {
  using platform::TextArray;
  EXPECT_EQ(platform::SplitText("a|b", "|"), (TextArray{"a", "b"}));
  EXPECT_EQ(platform::SplitText("a||b", "|"), (TextArray{"a", "", "b"}));
  // Just the part after the last separator is dropped when empty; an empty part at the front or in
  // the middle keeps its place.
  EXPECT_EQ(platform::SplitText("a|b|", "|"), (TextArray{"a", "b"}));
  EXPECT_EQ(platform::SplitText("|a", "|"), (TextArray{"", "a"}));
  EXPECT_EQ(platform::SplitText("", "|"), TextArray{});
  EXPECT_EQ(platform::SplitText("png图片格式|*.png", "|"), (TextArray{"png图片格式", "*.png"}));
}

TEST(Text, TrimSpacesRemovesAsciiAndFullWidthBlanksAtBothEnds) {
  const GbkText fullWidth = "\xA1\xA1";
  EXPECT_EQ(platform::TrimSpaces("  a b  "), "a b");
  // Blanks of both widths may alternate in one run: here A1A1 and then a space are removed before
  // "中".
  EXPECT_EQ(platform::TrimSpaces(fullWidth + " " + kZhong + fullWidth), kZhong);
  EXPECT_EQ(platform::TrimSpaces("   "), "");
  EXPECT_EQ(platform::TrimSpaces(fullWidth + fullWidth), "");
  // A character whose trail byte is A1 is not a blank.
  EXPECT_EQ(platform::TrimSpaces("\xB0\xA1"), "\xB0\xA1");
}

TEST(Text, ToLowerCaseFoldsOnlyAsciiLettersAndLeavesTrailBytes) {
  EXPECT_EQ(platform::ToLowerCase("BUTTON Edit"), "button edit");
  // 0x81 0x41 is one character whose trail byte is 'A'.
  EXPECT_EQ(platform::ToLowerCase("\x81" "AB"), "\x81" "Ab");
}

TEST(Text, ReplaceSubtextAllOccurrencesCaseSensitive) {
  EXPECT_EQ(platform::ReplaceSubtext("\\??\\C:\\a\\??\\b", "\\??\\", ""), "C:\\ab");
  EXPECT_EQ(platform::ReplaceSubtext("aAa", "a", "x"), "xAx");
  EXPECT_EQ(platform::ReplaceSubtext("aAa", "a", "x", 1, -1, false), "xxx");
  // Start 2 and a limit of 1 change the middle letter alone, and the text before the start stays
  // in the result.
  EXPECT_EQ(platform::ReplaceSubtext("aaa", "a", "b", 2, 1), "aba");
}

TEST(Text, LeftStartsWithSpacesAndBuffers) {
  EXPECT_EQ(platform::TextLeft("abc", 2), "ab");
  EXPECT_EQ(platform::TextLeft("abc", 0), "");
  EXPECT_EQ(platform::TextLeft("abc", 9), "abc");
  EXPECT_TRUE(platform::TextStartsWith("AfxFrame", "Afx"));
  EXPECT_FALSE(platform::TextStartsWith("afxFrame", "Afx"));
  EXPECT_EQ(platform::SpaceText(3), "   ");
  EXPECT_EQ(platform::SpaceText(-1), "");
  // The buffer is four bytes long, but the text ends at its first zero, so 'c' is left out.
  const char buffer[] = {'a', 'b', 0, 'c'};
  EXPECT_EQ(platform::TextFromBuffer(buffer, sizeof(buffer)), "ab");
}

TEST(MemoryFile, WritesTextsWithTheirZeroAndIntsLittleEndian) {
  const int file = platform::OpenMemoryFile();
  ASSERT_GT(file, 0);
  EXPECT_TRUE(platform::WriteData(file, GbkText("ab"), std::int32_t{0x01020304}, std::int32_t{-1}));
  // Three bytes for "ab" and its zero plus twice four for the numbers make 11.
  EXPECT_EQ(platform::GetFileLength(file), 11);
  // Writing leaves the position at the end, so reading needs the seek back to 0 first.
  EXPECT_TRUE(platform::SeekFile(file, platform::SeekOrigin::Start, 0));
  const platform::ByteArray expected = {'a', 'b', 0, 4, 3, 2, 1, 0xFF, 0xFF, 0xFF, 0xFF};
  EXPECT_EQ(platform::ReadBytesFromFile(file, platform::GetFileLength(file)), expected);
  EXPECT_TRUE(platform::ReadBytesFromFile(file, 4).empty()) << "nothing is left after the end";
  platform::CloseFile(file);
  EXPECT_FALSE(platform::WriteData(file, std::int32_t{1})) << "a closed file takes no writes";
}

}  // namespace
