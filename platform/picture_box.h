#pragma once
// Picture box: shows a picture (cursor, icon or bitmap file bytes) and sets the mouse pointer
// from cursor-file bytes while the pointer is over it, or while it holds the mouse capture.
#include "platform/handles.h"
#include "platform/unit.h"

namespace platform {

// The first image of an icon or cursor file as an icon handle; null for any other bytes.
HICON CreateIconFromFileBytes(const ByteArray& bytes);

class PicBox : public Unit {
 public:
  using Unit::Unit;
  void Create(HWND parent) override;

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
