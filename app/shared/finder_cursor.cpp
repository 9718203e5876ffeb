/*
 * Copies the embedded cursor file into a new byte array on every call.
 */
#include "app/shared/finder_cursor.h"

// resources/finder.cur, embedded by the build.
extern const unsigned char finder_cursor_file[];
extern const std::size_t finder_cursor_file_size;

platform::ByteArray FinderCursor() {
  return platform::ByteArray(finder_cursor_file, finder_cursor_file + finder_cursor_file_size);
}
