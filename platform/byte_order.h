#pragma once
// Little-endian 16- and 32-bit fields, the byte order of every format the program reads and writes
// (BMP files, cursor files, image lists, tree records, memory files). No Win32: pure code uses it too.
#include <cstddef>
#include <cstdint>

#include "platform/types.h"

namespace platform {

inline std::uint16_t ReadLe16(const unsigned char* at) {
  return static_cast<std::uint16_t>(at[0] | (at[1] << 8));
}
inline std::uint32_t ReadLe32(const unsigned char* at) {
  return static_cast<std::uint32_t>(at[0]) | (static_cast<std::uint32_t>(at[1]) << 8) |
         (static_cast<std::uint32_t>(at[2]) << 16) | (static_cast<std::uint32_t>(at[3]) << 24);
}
inline void WriteLe16(unsigned char* at, std::uint16_t value) {
  at[0] = static_cast<unsigned char>(value);
  at[1] = static_cast<unsigned char>(value >> 8);
}
inline void WriteLe32(unsigned char* at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) at[i] = static_cast<unsigned char>(value >> (8 * i));
}

// The field at an offset that the caller has checked lies within the bytes.
inline std::uint16_t ReadLe16(const ByteArray& bytes, std::size_t at) { return ReadLe16(bytes.data() + at); }
inline std::uint32_t ReadLe32(const ByteArray& bytes, std::size_t at) { return ReadLe32(bytes.data() + at); }
inline void WriteLe16(ByteArray& bytes, std::size_t at, std::uint16_t value) { WriteLe16(bytes.data() + at, value); }
inline void WriteLe32(ByteArray& bytes, std::size_t at, std::uint32_t value) { WriteLe32(bytes.data() + at, value); }

inline void AppendLe16(ByteArray& bytes, std::uint16_t value) {
  bytes.resize(bytes.size() + 2);
  WriteLe16(bytes, bytes.size() - 2, value);
}
inline void AppendLe32(ByteArray& bytes, std::uint32_t value) {
  bytes.resize(bytes.size() + 4);
  WriteLe32(bytes, bytes.size() - 4, value);
}

// A field that may lie wholly or partly past the end: the missing bytes read as zero.
inline std::uint32_t ReadLe32OrZero(const ByteArray& bytes, std::size_t at) {
  std::uint32_t value = 0;
  for (std::size_t i = 0; i < 4; ++i) {
    if (at < bytes.size() && i < bytes.size() - at) value |= static_cast<std::uint32_t>(bytes[at + i]) << (8 * i);
  }
  return value;
}
inline std::uint16_t ReadLe16OrZero(const ByteArray& bytes, std::size_t at) {
  std::uint16_t value = 0;
  for (std::size_t i = 0; i < 2; ++i) {
    if (at < bytes.size() && i < bytes.size() - at) value = static_cast<std::uint16_t>(value | bytes[at + i] << (8 * i));
  }
  return value;
}

}  // namespace platform
