#include "app/window_tree/window_tree.h"

// Placeholder until the pictures are drawn.
platform::ByteArray DefaultTreeImages() { return {}; }
