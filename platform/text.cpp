/*
 * Cuts, searches and converts texts as raw GBK bytes. Searching, replacing, trimming and case
 * folding walk from character to character with CharWidth, because a trail byte may have the value
 * of an ASCII letter. Indexes are 0-based inside and turned into 1-based positions at the
 * interface. SplitText builds on FindSubtext, which shares MatchesAt and BoundaryFrom with
 * ReplaceSubtext. Nothing here keeps state between calls.
 */
#include "platform/text.h"

#include <cstring>

namespace platform {
namespace {

// Width in bytes of the character starting at i.
std::size_t CharWidth(const GbkText& text, std::size_t i) {
  // A lead byte that ends the text has width 1, so a walk never steps past the end.
  return IsGbkLeadByte(static_cast<unsigned char>(text[i])) && i + 1 < text.size() ? 2 : 1;
}

unsigned char FoldAscii(unsigned char c) { return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c; }

bool MatchesAt(const GbkText& text, std::size_t at, const GbkText& sought, bool ignoreCase) {
  // Keeps text[at + k] in range below; an empty sought text passes and matches.
  if (at + sought.size() > text.size()) return false;
  for (std::size_t k = 0; k < sought.size(); ++k) {
    unsigned char a = text[at + k], b = sought[k];
    if (ignoreCase ? FoldAscii(a) != FoldAscii(b) : a != b) return false;
  }
  return true;
}

// Byte index of the first character boundary at or after the 1-based start.
std::size_t BoundaryFrom(const GbkText& text, int start) {
  // A start inside a two-byte character moves on to the next one: for D6 D0 41 and start 2, want
  // is 1, i steps from 0 to 2, and the search begins at 41.
  std::size_t want = start < 1 ? 0 : static_cast<std::size_t>(start - 1);
  std::size_t i = 0;
  while (i < want && i < text.size()) i += CharWidth(text, i);
  return i;
}

}  // namespace

bool IsGbkLeadByte(unsigned char byte) { return byte >= 0x81 && byte <= 0xFE; }

std::int32_t ToInt(const GbkText& text) {
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  std::uint32_t value = 0;
  // Unsigned arithmetic makes overflow wrap instead of being undefined: "4294967295" comes back as
  // -1.
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) value = value * 10u + (text[i] - '0');
  return static_cast<std::int32_t>(negative ? 0u - value : value);
}

GbkText ToText(std::int32_t value) { return std::to_string(value); }

GbkText SpaceText(int count) { return count > 0 ? GbkText(static_cast<std::size_t>(count), ' ') : GbkText(); }

int TextLength(const GbkText& text) { return static_cast<int>(text.size()); }

GbkText TextLeft(const GbkText& text, int count) {
  if (count <= 0) return GbkText();
  return text.substr(0, static_cast<std::size_t>(count));
}

bool TextStartsWith(const GbkText& text, const GbkText& prefix) {
  return text.size() >= prefix.size() && text.compare(0, prefix.size(), prefix) == 0;
}

int FindSubtext(const GbkText& text, const GbkText& sought, int start, bool ignoreCase) {
  for (std::size_t i = BoundaryFrom(text, start); i < text.size(); i += CharWidth(text, i)) {
    if (MatchesAt(text, i, sought, ignoreCase)) return static_cast<int>(i) + 1;
  }
  return -1;
}

GbkText ReplaceSubtext(const GbkText& text, const GbkText& sought, const GbkText& replacement, int start,
                       int count, bool caseSensitive) {
  // An empty match would never move i forward, so the loop below would not end.
  if (sought.empty()) return text;
  std::size_t i = BoundaryFrom(text, start);
  GbkText out = text.substr(0, i);
  int done = 0;
  while (i < text.size()) {
    if ((count < 0 || done < count) && MatchesAt(text, i, sought, !caseSensitive)) {
      // The replacement is not searched again: "a" to "aa" turns "aba" into "aabaa".
      out += replacement;
      i += sought.size();
      ++done;
    } else {
      std::size_t w = CharWidth(text, i);
      out.append(text, i, w);
      i += w;
    }
  }
  return out;
}

TextArray SplitText(const GbkText& text, const GbkText& separator) {
  TextArray parts;
  if (text.empty()) return parts;
  if (separator.empty()) return {text};
  std::size_t from = 0;
  for (;;) {
    // from is 0-based and the answer 1-based. For "a,b," the answers are 2 and 4, giving "a" and
    // "b"; from then equals the size, so no last part is added.
    int at = FindSubtext(text, separator, static_cast<int>(from) + 1);
    if (at < 0) break;
    parts.push_back(text.substr(from, static_cast<std::size_t>(at - 1) - from));
    from = static_cast<std::size_t>(at - 1) + separator.size();
  }
  if (from < text.size()) parts.push_back(text.substr(from));
  return parts;
}

GbkText TrimSpaces(const GbkText& text) {
  std::size_t begin = 0, end = text.size();
  for (;;) {
    if (begin < end && text[begin] == ' ') {
      ++begin;
    } else if (begin + 1 < end && static_cast<unsigned char>(text[begin]) == 0xA1 &&
               static_cast<unsigned char>(text[begin + 1]) == 0xA1) {
      begin += 2;
    } else {
      break;
    }
  }
  // Trailing blanks: walk characters from the start so a trail byte is never taken for a blank.
  std::size_t lastKeep = begin;  // end of the last character that is not a blank
  // When all characters are blanks, lastKeep stays at begin and the result is empty.
  for (std::size_t i = begin; i < end;) {
    std::size_t w = CharWidth(text, i);
    bool blank = (w == 1 && text[i] == ' ') ||
                 (w == 2 && static_cast<unsigned char>(text[i]) == 0xA1 && static_cast<unsigned char>(text[i + 1]) == 0xA1);
    i += w;
    if (!blank) lastKeep = i;
  }
  return text.substr(begin, lastKeep - begin);
}

GbkText ToLowerCase(const GbkText& text) {
  GbkText out = text;
  for (std::size_t i = 0; i < out.size(); i += CharWidth(out, i)) {
    // Folding never changes a character's width, so the walk stays in step while out is being
    // changed.
    if (CharWidth(out, i) == 1) out[i] = static_cast<char>(FoldAscii(static_cast<unsigned char>(out[i])));
  }
  return out;
}

GbkText TextFromBuffer(const char* buffer, std::size_t size) {
  const void* zero = std::memchr(buffer, 0, size);
  return GbkText(buffer, zero ? static_cast<const char*>(zero) - buffer : size);
}

}  // namespace platform
