#pragma once
// One owner per handle: each type releases its handle exactly once, on every path.
#include <windows.h>
#include <shlobj.h>
#include <uxtheme.h>

#include <utility>

namespace platform {

// A handle with a release function; moves transfer ownership, copies are not allowed.
template <typename Handle, typename Traits>
class UniqueHandle {
 public:
  UniqueHandle() = default;
  explicit UniqueHandle(Handle h) : handle_(h) {}
  ~UniqueHandle() { reset(); }
  UniqueHandle(UniqueHandle&& other) noexcept : handle_(other.release()) {}
  UniqueHandle& operator=(UniqueHandle&& other) noexcept {
    if (this != &other) reset(other.release());
    return *this;
  }
  UniqueHandle(const UniqueHandle&) = delete;
  UniqueHandle& operator=(const UniqueHandle&) = delete;

  Handle get() const { return handle_; }
  explicit operator bool() const { return Traits::Valid(handle_); }
  Handle release() { return std::exchange(handle_, Traits::Invalid()); }
  void reset(Handle h = Traits::Invalid()) {
    if (Traits::Valid(handle_)) Traits::Close(handle_);
    handle_ = h;
  }

 private:
  Handle handle_ = Traits::Invalid();
};

struct KernelHandleTraits {
  static HANDLE Invalid() { return nullptr; }
  static bool Valid(HANDLE h) { return h != nullptr && h != INVALID_HANDLE_VALUE; }
  static void Close(HANDLE h) { CloseHandle(h); }
};
// Process, thread, waitable timer and other kernel objects closed with CloseHandle.
using KernelHandle = UniqueHandle<HANDLE, KernelHandleTraits>;

struct GdiObjectTraits {
  static HGDIOBJ Invalid() { return nullptr; }
  static bool Valid(HGDIOBJ h) { return h != nullptr; }
  static void Close(HGDIOBJ h) { DeleteObject(h); }
};
// Pens, brushes, bitmaps and fonts that the code created itself.
using GdiObject = UniqueHandle<HGDIOBJ, GdiObjectTraits>;

struct MemoryDcTraits {
  static HDC Invalid() { return nullptr; }
  static bool Valid(HDC h) { return h != nullptr; }
  static void Close(HDC h) { DeleteDC(h); }
};
using MemoryDc = UniqueHandle<HDC, MemoryDcTraits>;

struct LibraryTraits {
  static HMODULE Invalid() { return nullptr; }
  static bool Valid(HMODULE h) { return h != nullptr; }
  static void Close(HMODULE h) { FreeLibrary(h); }
};
using Library = UniqueHandle<HMODULE, LibraryTraits>;

struct IconTraits {
  static HICON Invalid() { return nullptr; }
  static bool Valid(HICON h) { return h != nullptr; }
  static void Close(HICON h) { DestroyIcon(h); }
};
// An icon or cursor this code made or was handed by the shell; icons a window gives are borrowed.
using OwnedIcon = UniqueHandle<HICON, IconTraits>;

struct ItemIdListTraits {
  static PIDLIST_ABSOLUTE Invalid() { return nullptr; }
  static bool Valid(PIDLIST_ABSOLUTE h) { return h != nullptr; }
  static void Close(PIDLIST_ABSOLUTE h) { ILFree(h); }
};
using ItemIdList = UniqueHandle<PIDLIST_ABSOLUTE, ItemIdListTraits>;

struct ThemeTraits {
  static HTHEME Invalid() { return nullptr; }
  static bool Valid(HTHEME h) { return h != nullptr; }
  static void Close(HTHEME h) { CloseThemeData(h); }
};
// Visual-style data opened with OpenThemeData; null while no theme is active.
using ThemeData = UniqueHandle<HTHEME, ThemeTraits>;

// One reference to a COM interface, released once.
template <typename Interface>
class ComRef {
 public:
  ComRef() = default;
  ~ComRef() { reset(); }
  ComRef(const ComRef&) = delete;
  ComRef& operator=(const ComRef&) = delete;

  Interface* get() const { return object_; }
  Interface* operator->() const { return object_; }
  explicit operator bool() const { return object_ != nullptr; }
  // The out-parameter of a call that hands over a new reference; any held one is released first.
  Interface** put() {
    reset();
    return &object_;
  }
  void reset() {
    if (object_) std::exchange(object_, nullptr)->Release();
  }

 private:
  Interface* object_ = nullptr;
};

// A device context borrowed from a window with GetDC or GetWindowDC, given back with ReleaseDC.
class WindowDc {
 public:
  enum Kind { Client, Whole };
  explicit WindowDc(HWND window, Kind kind = Client)
      : window_(window), dc_(kind == Client ? GetDC(window) : GetWindowDC(window)) {}
  ~WindowDc() {
    if (dc_) ReleaseDC(window_, dc_);
  }
  WindowDc(const WindowDc&) = delete;
  WindowDc& operator=(const WindowDc&) = delete;
  HDC get() const { return dc_; }
  explicit operator bool() const { return dc_ != nullptr; }

 private:
  HWND window_;
  HDC dc_;
};

// Selects an object into a device context and selects the displaced one back on exit.
class SelectedObject {
 public:
  SelectedObject(HDC dc, HGDIOBJ object) : dc_(dc), old_(SelectObject(dc, object)) {}
  ~SelectedObject() {
    if (old_ && old_ != HGDI_ERROR) SelectObject(dc_, old_);
  }
  SelectedObject(const SelectedObject&) = delete;
  SelectedObject& operator=(const SelectedObject&) = delete;

 private:
  HDC dc_;
  HGDIOBJ old_;
};

}  // namespace platform
