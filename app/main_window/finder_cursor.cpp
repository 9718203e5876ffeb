#include "app/main_window/finder_cursor.h"

// Placeholder until the cursor file is drawn.
platform::ByteArray FinderCursor() { return {}; }
