#include "platform/back_buffer.h"

namespace platform {

HDC BackBuffer::Prepare(HDC dc, int width, int height, bool* made) {
  if (made) *made = false;
  if (bitmap_ && width == width_ && height == height_) return dc_.get();
  Reset();
  if (width <= 0 || height <= 0) return nullptr;
  dc_.reset(CreateCompatibleDC(dc));
  bitmap_.reset(CreateCompatibleBitmap(dc, width, height));
  if (!dc_ || !bitmap_) {
    Reset();
    return nullptr;
  }
  original_ = SelectObject(dc_.get(), bitmap_.get());
  width_ = width;
  height_ = height;
  if (made) *made = true;
  return dc_.get();
}

void BackBuffer::Reset() {
  if (dc_ && original_) SelectObject(dc_.get(), original_);
  original_ = nullptr;
  bitmap_.reset();
  dc_.reset();
  width_ = height_ = 0;
}

}  // namespace platform
