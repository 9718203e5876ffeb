#include "app/window_tree/tree_icons.h"

#include <shellapi.h>

#include "app/shared/controls.h"
#include "app/shared/globals.h"
#include "app/win32_routines/window_queries.h"
#include "app/window_tree/tree_images.h"
#include "bitmap/bitmap_operator.h"
#include "platform/handles.h"
#include "platform/image_list_bytes.h"

namespace {

constexpr int kFallbackPicture = 10;
constexpr UINT kIconQueryTimeoutMs = 100;

static_assert(sizeof(SHFILEINFOA) == 352, "the shell's file-information record");

// Appends the picture and hands the grown list to the tree at once.
int AppendTreePicture(const platform::ByteArray& bytes) {
  const int index = platform::ImageListAddPicture(treeImageList, bytes);
  树型框1().SetImageList(treeImageList);
  return index;
}

// The window's own small icon, or null when it has none or does not answer in time: a program
// that has stopped answering must not hold up the tree.
HICON QueryWindowIcon(HWND window) {
  DWORD_PTR icon = 0;
  if (!SendMessageTimeoutA(window, WM_GETICON, ICON_SMALL, 0, SMTO_ABORTIFHUNG, kIconQueryTimeoutMs, &icon)) {
    return nullptr;
  }
  return reinterpret_cast<HICON>(icon);
}

}  // namespace

int WindowIconPicture(int window) {
  const HWND hwnd = AsHwnd(window);
  // The window's own icon is borrowed: it stays the window's.
  if (HICON own = QueryWindowIcon(hwnd)) return AppendTreePicture(IconToBmpBytes(own));
  if (GetAncestor(hwnd, GA_ROOT) != hwnd) return kFallbackPicture;
  // Lets pending input through, so a refresh may replace treeImageList meanwhile; the picture
  // goes to the list in use afterwards.
  const platform::GbkText path = GetWindowProcessPath(window);
  if (path.empty()) return kFallbackPicture;
  SHFILEINFOA info{};
  SHGetFileInfoA(path.c_str(), FILE_ATTRIBUTE_NORMAL, &info, sizeof(info), SHGFI_ICON | SHGFI_SMALLICON);
  platform::ByteArray bytes;
  {
    // The shell hands the icon over: it goes once drawn.
    platform::OwnedIcon shellIcon(info.hIcon);
    bytes = IconToBmpBytes(shellIcon.get());
  }
  return AppendTreePicture(bytes);
}

platform::ByteArray IconToBmpBytes(HICON icon) {
  BitmapOperator picture;
  const RECT rect{0, 0, kTreeImageSize, kTreeImageSize};
  platform::ByteArray bytes;
  {
    platform::WindowDc screen(platform::GetWindowHandle(MainWindow()));
    platform::MemoryDc memory(CreateCompatibleDC(screen.get()));
    platform::GdiObject bitmap(CreateCompatibleBitmap(screen.get(), kTreeImageSize, kTreeImageSize));
    platform::GdiObject white(CreateSolidBrush(RGB(255, 255, 255)));
    platform::SelectedObject selected(memory.get(), bitmap.get());
    FillRect(memory.get(), &rect, static_cast<HBRUSH>(white.get()));
    DrawIconEx(memory.get(), 0, 0, icon, kTreeImageSize, kTreeImageSize, 0, nullptr, DI_NORMAL);
    picture.CaptureFromDC(memory.get(), rect, 32);
    bytes = picture.ToBmpBytes();
  }
  picture.DestroyInstance();
  return bytes;
}
