/*
 * Decodes cursor, icon and bitmap bytes into GDI handles and paints them in a child window that
 * can also show its own pointer. SetPicture tries the bytes as an icon file first and as a BMP
 * only when that fails, so Paint has one picture handle to draw at most. The source bytes are kept
 * beside the handles because a DPI change decodes them again rather than scaling an already scaled
 * image. Window messages reach the object through the pointer that Proc stores in the window's
 * user data.
 */
#include "platform/picture_box.h"

#include <optional>
#include <vector>

#include "platform/bmp_pixels.h"
#include "platform/byte_order.h"
#include "platform/image_list.h"
#include "platform/window.h"

namespace platform {

namespace {

constexpr const char* kPictureClass = "OzmerithPicture";

// A bitmap's pixels as 32-bit top-down pixels, read through GDI.
std::optional<BmpPixels> BitmapPixels(HBITMAP bitmap) {
  BITMAP size{};
  if (!bitmap || !GetObjectA(bitmap, sizeof(size), &size) || size.bmWidth <= 0 || size.bmHeight <= 0) return std::nullopt;
  BmpPixels out;
  out.width = size.bmWidth;
  out.height = size.bmHeight;
  out.pixels.resize(static_cast<std::size_t>(out.width) * out.height);
  BITMAPINFO info = TopDownDibInfo(out.width, out.height);
  WindowDc screen(nullptr);
  // GetDIBits answers the number of rows copied, so anything short of the full height counts as a
  // failure. The bitmap must not be selected into a device context during the call.
  if (GetDIBits(screen.get(), bitmap, 0, static_cast<UINT>(out.height), out.pixels.data(), &info, DIB_RGB_COLORS) !=
      out.height) {
    return std::nullopt;
  }
  return out;
}

// A monochrome bitmap set where the pixels are not black.
HBITMAP CreateMaskBitmap(const BmpPixels& mask) {
  // CreateBitmap expects rows padded to 16 bits: a width of 17 gives (17 + 15) / 16 * 2 = 4 bytes.
  const int stride = (mask.width + 15) / 16 * 2;
  std::vector<unsigned char> bits(static_cast<std::size_t>(stride) * mask.height);
  for (int y = 0; y < mask.height; ++y) {
    for (int x = 0; x < mask.width; ++x) {
      // The leftmost pixel is the highest bit of its byte, so x = 10 sets 0x20 in the row's second
      // byte. The top byte of a pixel is no colour and is left out of the test.
      if (mask.At(x, y) & 0xFFFFFF) bits[static_cast<std::size_t>(y) * stride + x / 8] |= static_cast<unsigned char>(0x80 >> (x % 8));
    }
  }
  return CreateBitmap(mask.width, mask.height, 1, 1, bits.data());
}

}  // namespace

HICON ScaleIcon(HICON icon, int dpi) {
  ICONINFO info{};
  if (!icon || !GetIconInfo(icon, &info)) return nullptr;
  // GetIconInfo hands over new copies of both bitmaps, which these owners delete on every way out.
  GdiObject colour(info.hbmColor), mask(info.hbmMask);
  std::optional<BmpPixels> maskPixels = BitmapPixels(info.hbmMask);
  if (!maskPixels) return nullptr;
  // A monochrome icon holds its AND and XOR masks one above the other in the mask.
  const int halves = info.hbmColor ? 1 : 2;
  // Each half is scaled by itself so that the border between the two masks stays on a whole row. A
  // 32 by 64 monochrome mask at 192 DPI gives a 64 by 64 icon and a 64 by 128 mask.
  const int width = ScaleForDpi(maskPixels->width, dpi), height = ScaleForDpi(maskPixels->height / halves, dpi);
  if (width <= 0 || height <= 0) return nullptr;
  GdiObject scaledMask(CreateMaskBitmap(ScaleNearest(*maskPixels, width, height * halves)));
  GdiObject scaledColour;
  if (info.hbmColor) {
    std::optional<BmpPixels> colourPixels = BitmapPixels(info.hbmColor);
    if (!colourPixels) return nullptr;
    scaledColour.reset(CreateSection(ScaleNearest(*colourPixels, width, height)));
  }
  ICONINFO scaled{};
  scaled.fIcon = info.fIcon;
  scaled.xHotspot = static_cast<DWORD>(ScaleForDpi(static_cast<int>(info.xHotspot), dpi));
  scaled.yHotspot = static_cast<DWORD>(ScaleForDpi(static_cast<int>(info.yHotspot), dpi));
  scaled.hbmMask = static_cast<HBITMAP>(scaledMask.get());
  scaled.hbmColor = static_cast<HBITMAP>(scaledColour.get());
  // CreateIconIndirect copies the bitmaps, so the local owners may delete theirs afterwards.
  return CreateIconIndirect(&scaled);
}

// The first image of an icon (type 1) or cursor (type 2) file; null for any other bytes.
HICON CreateIconFromFileBytes(const ByteArray& bytes, int dpi) {
  // The file header takes 6 bytes and the first directory entry 16, which is the least the reads
  // below need.
  if (bytes.size() < 22 || ReadLe16(bytes, 0) != 0) return nullptr;
  std::uint16_t type = ReadLe16(bytes, 2);
  if ((type != 1 && type != 2) || ReadLe16(bytes, 4) < 1) return nullptr;
  std::uint32_t size = ReadLe32(bytes, 14), offset = ReadLe32(bytes, 18);
  // The offset is tested first so that the subtraction cannot wrap, and no sum is formed that
  // could overflow 32 bits. With 100 bytes and offset 90, a size up to 10 passes.
  if (offset > bytes.size() || size > bytes.size() - offset) return nullptr;
  ByteArray resource;
  if (type == 2) {
    // A cursor resource starts with its hot spot.
    resource = {bytes[10], bytes[11], bytes[12], bytes[13]};
  }
  resource.insert(resource.end(), bytes.begin() + offset, bytes.begin() + offset + size);
  // A width or height byte of 0 in the directory entry means 256.
  HICON icon = CreateIconFromResourceEx(resource.data(), static_cast<DWORD>(resource.size()), type == 1, 0x00030000,
                                        bytes[6] ? bytes[6] : 256, bytes[7] ? bytes[7] : 256, LR_DEFAULTCOLOR);
  if (!icon || dpi == kDesignDpi) return icon;
  OwnedIcon designed(icon);
  // One that cannot be scaled is still shown, at its own size.
  HICON scaled = ScaleIcon(designed.get(), dpi);
  return scaled ? scaled : designed.release();
}

void PicBox::Create(HWND parent) {
  WNDCLASSA wc{};
  // The class is registered by the first box created; later ones find it here.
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
  const Place place = ScaledPlace();
  // The last argument carries this object to Proc, which picks it up in WM_NCCREATE while this
  // call is still running.
  SetHandle(CreateWindowExA(0, kPictureClass, "", style, place.left, place.top, place.width, place.height, parent,
                            reinterpret_cast<HMENU>(static_cast<INT_PTR>(ControlId())), GetModuleHandleA(nullptr), this));
  if (data_.picture) SetPicture(data_.picture());
  if (data_.mousePointer) SetMousePointer(data_.mousePointer());
  AttachCommonEvents(Handle());
}

void PicBox::OnDpiChanged() {
  Unit::OnDpiChanged();
  // The same bytes, drawn again at the new scale.
  SetPicture(ByteArray(picture_));
  SetMousePointer(ByteArray(pointerBytes_));
}

void PicBox::SetPicture(const ByteArray& bytes) {
  picture_ = bytes;
  pictureIcon_.reset(CreateIconFromFileBytes(bytes, Owner().Dpi()));
  pictureBitmap_.reset(pictureIcon_ ? nullptr : DecodeBmp(bytes));
  if (Handle()) {
    // Erasing the background removes what the old picture covered beyond a smaller new one;
    // UpdateWindow then paints at once.
    InvalidateRect(Handle(), nullptr, TRUE);
    UpdateWindow(Handle());
  }
}

void PicBox::SetMousePointer(const ByteArray& bytes) {
  pointerBytes_ = bytes;
  pointer_.reset(CreateIconFromFileBytes(bytes, Owner().Dpi()));
  // Under capture no WM_SETCURSOR will come to apply the new pointer, so it is set here.
  if (pointer_ && Handle() && GetCapture() == Handle()) SetCursor(PointerCursor());
}

void PicBox::Paint(HDC dc) {
  if (pictureIcon_) {
    // Sizes of 0 without DI_DEFAULTSIZE draw the icon at its own size, which was already scaled
    // for the DPI.
    DrawIconEx(dc, 0, 0, pictureIcon_.get(), 0, 0, 0, nullptr, DI_NORMAL);
  } else if (pictureBitmap_) {
    BITMAP info{};
    GetObjectA(pictureBitmap_.get(), sizeof(info), &info);
    MemoryDc memory(CreateCompatibleDC(dc));
    SelectedObject selected(memory.get(), pictureBitmap_.get());
    // A bitmap is copied pixel for pixel and, unlike an icon, not scaled for the DPI.
    BitBlt(dc, 0, 0, info.bmWidth, info.bmHeight, memory.get(), 0, 0, SRCCOPY);
  }
}

LRESULT CALLBACK PicBox::Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    SetWindowLongPtrA(hwnd, GWLP_USERDATA,
                      reinterpret_cast<LONG_PTR>(reinterpret_cast<CREATESTRUCTA*>(lParam)->lpCreateParams));
  }
  auto* self = reinterpret_cast<PicBox*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
  // The pointer was read before being cleared, so the object still gets this last message, while
  // later ones find null and go to the default handling.
  if (message == WM_NCDESTROY) SetWindowLongPtrA(hwnd, GWLP_USERDATA, 0);
  if (!self) return DefWindowProcA(hwnd, message, wParam, lParam);
  return self->OnMessage(hwnd, message, wParam, lParam);
}

LRESULT PicBox::OnMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_PAINT: {
      PAINTSTRUCT ps;
      // BeginPaint also validates the update region; without it WM_PAINT would keep coming back.
      HDC dc = BeginPaint(hwnd, &ps);
      Paint(dc);
      EndPaint(hwnd, &ps);
      return 0;
    }
    case WM_SETCURSOR:
      // TRUE ends the cursor handling. Outside the client area, or with no pointer set, the
      // default handling chooses the cursor.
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
