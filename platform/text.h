#pragma once
// Text commands over GBK bytes. Positions are 1-based byte positions, as the runtime counts.
// Searches step over two-byte characters, so a match never starts on a trail byte.
#include "platform/types.h"

namespace platform {

// True when the byte starts a two-byte GBK character (and a trail byte follows it).
bool IsGbkLeadByte(unsigned char byte);

// A text parsed as a decimal integer (leading blanks, optional sign, digits); non-numeric gives 0.
// Values beyond 32 bits wrap, so the text of an unsigned handle reads back as the same handle.
std::int32_t ToInt(const GbkText& text);
GbkText ToText(std::int32_t value);

GbkText SpaceText(int count);
int TextLength(const GbkText& text);
GbkText TextLeft(const GbkText& text, int count);
bool TextStartsWith(const GbkText& text, const GbkText& prefix);

// 1-based position of the first occurrence at or after start, -1 when absent. An empty sought text
// is found at start in any non-empty text. ignoreCase folds ASCII letters only.
int FindSubtext(const GbkText& text, const GbkText& sought, int start = 1, bool ignoreCase = false);

// Replaces occurrences from start on; count < 0 replaces all of them.
GbkText ReplaceSubtext(const GbkText& text, const GbkText& sought, const GbkText& replacement,
                       int start = 1, int count = -1, bool caseSensitive = true);

// Splits at every separator: an empty part between two separators stays, an empty last part is
// dropped, and an empty text gives no parts.
TextArray SplitText(const GbkText& text, const GbkText& separator);

// Removes ASCII blanks and full-width blanks (A1 A1) at both ends.
GbkText TrimSpaces(const GbkText& text);
// Folds A-Z to a-z; the bytes of two-byte characters stay as they are.
GbkText ToLowerCase(const GbkText& text);

// The bytes of a buffer up to its first zero byte (or its end).
GbkText TextFromBuffer(const char* buffer, std::size_t size);
inline GbkText TextFromBuffer(const GbkText& buffer) { return TextFromBuffer(buffer.data(), buffer.size()); }

}  // namespace platform
