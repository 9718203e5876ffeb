#include "platform/picture_box.h"

#include "platform/byte_order.h"
#include "platform/image_list.h"
#include "platform/window.h"

namespace platform {

namespace {

constexpr const char* kPictureClass = "OzmerithPicture";

}  // namespace

// The first image of an icon (type 1) or cursor (type 2) file; null for any other bytes.
HICON CreateIconFromFileBytes(const ByteArray& bytes) {
  if (bytes.size() < 22 || ReadLe16(bytes, 0) != 0) return nullptr;
  std::uint16_t type = ReadLe16(bytes, 2);
  if ((type != 1 && type != 2) || ReadLe16(bytes, 4) < 1) return nullptr;
  std::uint32_t size = ReadLe32(bytes, 14), offset = ReadLe32(bytes, 18);
  if (offset > bytes.size() || size > bytes.size() - offset) return nullptr;
  ByteArray resource;
  if (type == 2) {
    // A cursor resource starts with its hot spot.
    resource = {bytes[10], bytes[11], bytes[12], bytes[13]};
  }
  resource.insert(resource.end(), bytes.begin() + offset, bytes.begin() + offset + size);
  return CreateIconFromResourceEx(resource.data(), static_cast<DWORD>(resource.size()), type == 1, 0x00030000,
                                  bytes[6] ? bytes[6] : 256, bytes[7] ? bytes[7] : 256, LR_DEFAULTCOLOR);
}

void PicBox::Create(HWND parent) {
  WNDCLASSA wc{};
  if (!GetClassInfoA(GetModuleHandleA(nullptr), kPictureClass, &wc)) {
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = Proc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    wc.lpszClassName = kPictureClass;
    RegisterClassA(&wc);
  }
  DWORD style = WS_CHILD | (data_.visible ? WS_VISIBLE : 0) | (data_.disabled ? WS_DISABLED : 0);
  SetHandle(CreateWindowExA(0, kPictureClass, "", style, data_.left, data_.top, data_.width, data_.height, parent,
                            reinterpret_cast<HMENU>(static_cast<INT_PTR>(ControlId())), GetModuleHandleA(nullptr), this));
  if (data_.picture) SetPicture(data_.picture());
  if (data_.mousePointer) SetMousePointer(data_.mousePointer());
  AttachCommonEvents(Handle());
}

void PicBox::SetPicture(const ByteArray& bytes) {
  picture_ = bytes;
  pictureIcon_.reset(CreateIconFromFileBytes(bytes));
  pictureBitmap_.reset(pictureIcon_ ? nullptr : DecodeBmp(bytes));
  if (Handle()) {
    InvalidateRect(Handle(), nullptr, TRUE);
    UpdateWindow(Handle());
  }
}

void PicBox::SetMousePointer(const ByteArray& bytes) {
  pointerBytes_ = bytes;
  pointer_.reset(CreateIconFromFileBytes(bytes));
  if (pointer_ && Handle() && GetCapture() == Handle()) SetCursor(PointerCursor());
}

void PicBox::Paint(HDC dc) {
  if (pictureIcon_) {
    DrawIconEx(dc, 0, 0, pictureIcon_.get(), 0, 0, 0, nullptr, DI_NORMAL);
  } else if (pictureBitmap_) {
    BITMAP info{};
    GetObjectA(pictureBitmap_.get(), sizeof(info), &info);
    MemoryDc memory(CreateCompatibleDC(dc));
    SelectedObject selected(memory.get(), pictureBitmap_.get());
    BitBlt(dc, 0, 0, info.bmWidth, info.bmHeight, memory.get(), 0, 0, SRCCOPY);
  }
}

LRESULT CALLBACK PicBox::Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    SetWindowLongPtrA(hwnd, GWLP_USERDATA,
                      reinterpret_cast<LONG_PTR>(reinterpret_cast<CREATESTRUCTA*>(lParam)->lpCreateParams));
  }
  auto* self = reinterpret_cast<PicBox*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
  if (message == WM_NCDESTROY) SetWindowLongPtrA(hwnd, GWLP_USERDATA, 0);
  if (!self) return DefWindowProcA(hwnd, message, wParam, lParam);
  return self->OnMessage(hwnd, message, wParam, lParam);
}

LRESULT PicBox::OnMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(hwnd, &ps);
      Paint(dc);
      EndPaint(hwnd, &ps);
      return 0;
    }
    case WM_SETCURSOR:
      if (pointer_ && LOWORD(lParam) == HTCLIENT) {
        SetCursor(PointerCursor());
        return TRUE;
      }
      break;
    case WM_MOUSEMOVE:
      // While it holds the capture no WM_SETCURSOR comes, so the pointer is kept here.
      if (pointer_ && GetCapture() == hwnd) SetCursor(PointerCursor());
      return 0;
    default:
      break;
  }
  return DefWindowProcA(hwnd, message, wParam, lParam);
}

}  // namespace platform
