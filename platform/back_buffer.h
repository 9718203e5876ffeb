#pragma once
// An off-screen picture of a client area, kept from one paint to the next so that a repaint
// draws there first and does not flicker.
#include <windows.h>

#include "platform/handles.h"

namespace platform {

class BackBuffer {
 public:
  BackBuffer() = default;
  ~BackBuffer() { Reset(); }
  BackBuffer(const BackBuffer&) = delete;
  BackBuffer& operator=(const BackBuffer&) = delete;

  // A memory DC holding a bitmap of the size, compatible with dc: the one kept, made again only
  // when the size has changed. Null when none can be made. made says whether it is new, and so
  // holds no picture yet.
  HDC Prepare(HDC dc, int width, int height, bool* made = nullptr);
  // Lets the bitmap and the DC go.
  void Reset();

 private:
  MemoryDc dc_;
  GdiObject bitmap_;
  HGDIOBJ original_ = nullptr;  // the DC's own bitmap, selected back before ours goes
  int width_ = 0, height_ = 0;
};

}  // namespace platform
