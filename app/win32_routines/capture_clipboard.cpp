#include "app/win32_routines/capture_clipboard.h"

#include <cstdint>
#include <cstring>

#include "app/win32_routines/window_queries.h"
#include "platform/bmp_win32.h"
#include "platform/handles.h"
#include "platform/picture_object.h"
#include "platform/window_image.h"

namespace {

constexpr int kMaxColourEntries = 256;

// GetDIBits writes up to 256 colour entries after the header at 8 bits per pixel or fewer.
struct DibInfo {
  BITMAPINFOHEADER header;
  RGBQUAD colours[kMaxColourEntries];
};

}  // namespace

bool IsValidWindow(int window) { return IsWindow(AsHwnd(window)) != FALSE; }

int ColourTableEntries(const BITMAPINFOHEADER& header) {
  if (header.biBitCount > 8) return 0;
  int full = 1 << header.biBitCount;
  if (header.biClrUsed > 0 && header.biClrUsed < static_cast<DWORD>(full)) return static_cast<int>(header.biClrUsed);
  return full;
}

platform::ByteArray BmpBytesFromDib(const BITMAPINFOHEADER& header, const RGBQUAD* colours,
                                    const platform::ByteArray& pixels) {
  platform::BmpInfoHeader info = platform::ToBmpInfoHeader(header);
  info.size = platform::kBmpInfoHeaderSize;
  info.compression = BI_RGB;
  const std::size_t tableSize = static_cast<std::size_t>(ColourTableEntries(header)) * sizeof(RGBQUAD);
  const std::size_t offBits = platform::kBmpFileHeaderSize + platform::kBmpInfoHeaderSize + tableSize;
  const std::size_t imageSize = info.sizeImage;

  platform::ByteArray bytes(offBits + imageSize, 0);
  platform::BmpFileHeader file;
  file.size = static_cast<std::uint32_t>(offBits + imageSize);
  file.offBits = static_cast<std::uint32_t>(offBits);
  platform::WriteBmpFileHeader(bytes.data(), file);
  platform::WriteBmpInfoHeader(bytes.data() + platform::kBmpFileHeaderSize, info);
  if (tableSize > 0) std::memcpy(bytes.data() + offBits - tableSize, colours, tableSize);
  std::memcpy(bytes.data() + offBits, pixels.data(), imageSize < pixels.size() ? imageSize : pixels.size());
  return bytes;
}

platform::ByteArray CaptureWindowBmp(int window) {
  if (!IsValidWindow(window)) return {};
  HWND hwnd = AsHwnd(window);
  RECT rect{};
  GetWindowRect(hwnd, &rect);
  const int width = rect.right - rect.left, height = rect.bottom - rect.top;

  platform::WindowDc screen(nullptr);
  platform::MemoryDc memory(CreateCompatibleDC(screen.get()));
  platform::GdiObject bitmap(CreateCompatibleBitmap(screen.get(), width, height));
  if (!memory || !bitmap) return {};
  platform::SelectedObject selected(memory.get(), bitmap.get());
  if (!platform::PaintWindowImage(hwnd, memory.get(), width, height)) return {};

  BITMAP record{};
  GetObjectA(bitmap.get(), sizeof(record), &record);

  DibInfo info{};
  info.header.biSize = sizeof(BITMAPINFOHEADER);
  HBITMAP dib = static_cast<HBITMAP>(bitmap.get());
  BITMAPINFO* block = reinterpret_cast<BITMAPINFO*>(&info);
  GetDIBits(memory.get(), dib, 0, 0, nullptr, block, DIB_RGB_COLORS);
  platform::ByteArray pixels(info.header.biSizeImage, 0);
  info.header.biCompression = BI_RGB;
  GetDIBits(memory.get(), dib, 0, static_cast<UINT>(record.bmHeight), pixels.data(), block, DIB_RGB_COLORS);
  return BmpBytesFromDib(info.header, info.colours, pixels);
}

int GetFocusedWindow() {
  HWND foreground = GetForegroundWindow();
  DWORD current = GetCurrentThreadId();
  DWORD foregroundThread = GetWindowThreadProcessId(foreground, nullptr);
  if (foregroundThread == current) return AsHandle(GetFocus());
  // This thread joins the foreground thread's input, not the other way round: under Wine the
  // reverse leaves the desktop without a foreground window once the threads part again.
  AttachThreadInput(current, foregroundThread, TRUE);
  HWND focus = GetFocus();
  AttachThreadInput(current, foregroundThread, FALSE);
  return AsHandle(focus);
}

void CopyImageToClipboard(const platform::ByteArray& bmpBytes) {
  // A failed capture has nothing to offer; emptying the clipboard would only lose what it holds.
  if (bmpBytes.empty()) return;
  platform::ComObject picture = platform::ComObjectFromPicture(bmpBytes);
  // The number is truncated to the 32-bit handle it stands for.
  const auto handle = static_cast<std::int32_t>(
      static_cast<std::int64_t>(platform::ComReadNumberProperty(picture, "Handle")));
  HANDLE bitmap = reinterpret_cast<HANDLE>(static_cast<INT_PTR>(handle));
  // The picture deletes its own bitmap when it goes, so the clipboard gets a copy of its own.
  platform::GdiObject copy(CopyImage(bitmap, IMAGE_BITMAP, 0, 0, 0));
  OpenClipboard(AsHwnd(GetFocusedWindow()));
  EmptyClipboard();
  if (copy && SetClipboardData(CF_BITMAP, copy.get())) copy.release();
  CloseClipboard();
  platform::ComObjectClear(picture);
}
