#pragma once
// Screen pixels of an area, read through the screen's device context.
#include <windows.h>

#include <vector>

#include <gtest/gtest.h>

#include "tests/support/called_from.h"

namespace testing_support {

struct ScreenImage {
  RECT area{};
  std::vector<COLORREF> pixels;
  COLORREF At(int x, int y) const;
  bool Contains(int x, int y) const;
};
ScreenImage CaptureScreen(const RECT& area, CalledFrom = {});
// Waits until two captures a little apart are equal, so that nothing is still being painted.
ScreenImage StableScreen(const RECT& area, CalledFrom = {});

}  // namespace testing_support
