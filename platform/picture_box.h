#pragma once
// Picture box: shows a picture (cursor, icon or bitmap file bytes) and sets the mouse pointer
// from cursor-file bytes while the pointer is over it, or while it holds the mouse capture.
#include "platform/dpi.h"
#include "platform/handles.h"
#include "platform/unit.h"

namespace platform {

// The first image of an icon or cursor file as an icon handle; null for any other bytes. At any
// other DPI than 96 the image, its mask and its hot spot are scaled as ScaleIcon does.
HICON CreateIconFromFileBytes(const ByteArray& bytes, int dpi = kDesignDpi);

// The icon at the DPI from its 96-DPI size, by nearest pixel, so that it stays crisp; null when
// it cannot be read. The caller destroys it.
HICON ScaleIcon(HICON icon, int dpi);

class PicBox : public Unit {
 public:
  using Unit::Unit;
  void Create(HWND parent) override;
  void OnDpiChanged() override;

  const ByteArray& Picture() const { return picture_; }
  // An empty byte array shows no picture.
  void SetPicture(const ByteArray& bytes);
  const ByteArray& MousePointer() const { return pointerBytes_; }
  void SetMousePointer(const ByteArray& bytes);
  // The cursor made from MousePointer, null when there is none.
  HCURSOR PointerCursor() const { return static_cast<HCURSOR>(pointer_.get()); }

 private:
  static LRESULT CALLBACK Proc(HWND, UINT, WPARAM, LPARAM);
  LRESULT OnMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  void Paint(HDC dc);
  ByteArray picture_, pointerBytes_;
  OwnedIcon pictureIcon_;   // a cursor or icon picture
  GdiObject pictureBitmap_; // any other picture
  OwnedIcon pointer_;
};

}  // namespace platform
