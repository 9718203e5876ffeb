#pragma once
// Clicks whose button events carry their own screen position. Under Wine a cursor move sent just
// before can still be undone by a late pointer event of the X server, so that a plain button press
// lands where the cursor was before; a press that moves the cursor itself cannot miss.
#include <windows.h>

namespace testing_support {

void PointedClick(int x, int y);
void PointedDoubleClick(int x, int y);

}  // namespace testing_support
