/*
 * Records the GDI calls of the running program by swapping entries of its import table for
 * wrappers. The constructor saves each original address and puts the wrapper in its place; a
 * wrapper forwards the call through that saved address and then notes arguments and result in the
 * active log; the destructor puts the old entries back. Calls that do not go through the main
 * module's import table, such as those made inside other DLLs, are not seen. One log can be active
 * at a time, and the outstanding counts are worked out afterwards from the recorded calls.
 */
#include "tests/bitmap/gdi_call_log.h"

#include <cstring>
#include <sstream>

namespace bitmap_testing {
namespace {

// The one log that the wrappers write to; a C function pointer carries no context.
GdiCallLog* active = nullptr;

// The real function addresses, filled by the constructor before the matching wrapper goes in. A
// wrapper that ran with an empty field would call through a null pointer.
struct Originals {
  decltype(&::SelectObject) selectObject;
  decltype(&::DeleteObject) deleteObject;
  decltype(&::DeleteDC) deleteDc;
  decltype(&::CreateCompatibleDC) createCompatibleDc;
  decltype(&::CreateCompatibleBitmap) createCompatibleBitmap;
  decltype(&::CreateDIBSection) createDibSection;
  decltype(&::CreateSolidBrush) createSolidBrush;
  decltype(&::GetDC) getDc;
  decltype(&::ReleaseDC) releaseDc;
  decltype(&::LoadImageA) loadImage;
} original;

// Without an active log the record is dropped, but the wrapper has already forwarded the call, so
// the program behaves the same either way.
void Note(const char* name, const void* first, const void* second, const void* result) {
  if (active) active->Note(GdiCall{name, H(first), H(second), H(result)});
}

HGDIOBJ WINAPI LoggedSelectObject(HDC dc, HGDIOBJ object) {
  HGDIOBJ result = original.selectObject(dc, object);
  Note("SelectObject", dc, object, result);
  return result;
}
BOOL WINAPI LoggedDeleteObject(HGDIOBJ object) {
  BOOL result = original.deleteObject(object);
  // The BOOL is widened to a pointer so that it fits the same result field as a handle. Nonzero
  // still means success, which the outstanding counts rely on.
  Note("DeleteObject", object, nullptr, reinterpret_cast<void*>(static_cast<std::uintptr_t>(result)));
  return result;
}
BOOL WINAPI LoggedDeleteDc(HDC dc) {
  BOOL result = original.deleteDc(dc);
  Note("DeleteDC", dc, nullptr, reinterpret_cast<void*>(static_cast<std::uintptr_t>(result)));
  return result;
}
HDC WINAPI LoggedCreateCompatibleDc(HDC dc) {
  HDC result = original.createCompatibleDc(dc);
  Note("CreateCompatibleDC", dc, nullptr, result);
  return result;
}
HBITMAP WINAPI LoggedCreateCompatibleBitmap(HDC dc, int width, int height) {
  HBITMAP result = original.createCompatibleBitmap(dc, width, height);
  Note("CreateCompatibleBitmap", dc, nullptr, result);
  return result;
}
HBITMAP WINAPI LoggedCreateDibSection(HDC dc, const BITMAPINFO* info, UINT usage, void** bits, HANDLE section,
                                      DWORD offset) {
  HBITMAP result = original.createDibSection(dc, info, usage, bits, section, offset);
  Note("CreateDIBSection", dc, nullptr, result);
  return result;
}
HBRUSH WINAPI LoggedCreateSolidBrush(COLORREF colour) {
  HBRUSH result = original.createSolidBrush(colour);
  Note("CreateSolidBrush", nullptr, nullptr, result);
  return result;
}
HDC WINAPI LoggedGetDc(HWND window) {
  HDC result = original.getDc(window);
  Note("GetDC", window, nullptr, result);
  return result;
}
int WINAPI LoggedReleaseDc(HWND window, HDC dc) {
  int result = original.releaseDc(window, dc);
  Note("ReleaseDC", window, dc, reinterpret_cast<void*>(static_cast<std::uintptr_t>(result)));
  return result;
}
HANDLE WINAPI LoggedLoadImage(HINSTANCE instance, LPCSTR name, UINT type, int cx, int cy, UINT flags) {
  HANDLE result = original.loadImage(instance, name, type, cx, cy, flags);
  Note("LoadImageA", nullptr, nullptr, result);
  return result;
}

// One import to replace. The field original points at the matching member of Originals, with its
// function type erased so that all the entries fit one table.
struct Redirect {
  const char* dll;
  const char* name;
  void** original;
  void* wrapper;
};

template <typename F>
void** Slot(F& f) {
  return reinterpret_cast<void**>(&f);
}

// The import-table entry of the program for dll!name, or null.
void** ImportSlot(const char* dll, const char* name) {
  // A null name gives the module of the executable itself. The addresses in its headers are
  // relative to this base, so each one is added to it before use.
  auto* base = reinterpret_cast<unsigned char*>(GetModuleHandleA(nullptr));
  auto* dos = reinterpret_cast<IMAGE_DOS_HEADER*>(base);
  auto* nt = reinterpret_cast<IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
  const IMAGE_DATA_DIRECTORY& dir = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
  if (!dir.VirtualAddress) return nullptr;
  for (auto* d = reinterpret_cast<IMAGE_IMPORT_DESCRIPTOR*>(base + dir.VirtualAddress); d->Name; ++d) {
    // DLL names may differ in case between import tables, hence the comparison that ignores it. A
    // descriptor without the wanted name does not end the search, since the outer loop goes on to
    // the next one.
    if (lstrcmpiA(reinterpret_cast<const char*>(base + d->Name), dll) != 0) continue;
    // Two parallel arrays: names says what is imported, slots holds the addresses the loader
    // filled in. They must advance together, so that the slot returned belongs to the name found.
    auto* names = reinterpret_cast<IMAGE_THUNK_DATA*>(base + (d->OriginalFirstThunk ? d->OriginalFirstThunk : d->FirstThunk));
    auto* slots = reinterpret_cast<IMAGE_THUNK_DATA*>(base + d->FirstThunk);
    for (; names->u1.AddressOfData; ++names, ++slots) {
      // An import by ordinal carries a number in place of a name, so reading it as a name address
      // would go astray.
      if (IMAGE_SNAP_BY_ORDINAL(names->u1.Ordinal)) continue;
      auto* byName = reinterpret_cast<IMAGE_IMPORT_BY_NAME*>(base + names->u1.AddressOfData);
      if (std::strcmp(reinterpret_cast<const char*>(byName->Name), name) == 0) {
        return reinterpret_cast<void**>(&slots->u1.Function);
      }
    }
  }
  return nullptr;
}

}  // namespace

GdiCallLog::GdiCallLog() {
  const Redirect redirects[] = {
      {"gdi32.dll", "SelectObject", Slot(original.selectObject), reinterpret_cast<void*>(&LoggedSelectObject)},
      {"gdi32.dll", "DeleteObject", Slot(original.deleteObject), reinterpret_cast<void*>(&LoggedDeleteObject)},
      {"gdi32.dll", "DeleteDC", Slot(original.deleteDc), reinterpret_cast<void*>(&LoggedDeleteDc)},
      {"gdi32.dll", "CreateCompatibleDC", Slot(original.createCompatibleDc), reinterpret_cast<void*>(&LoggedCreateCompatibleDc)},
      {"gdi32.dll", "CreateCompatibleBitmap", Slot(original.createCompatibleBitmap),
       reinterpret_cast<void*>(&LoggedCreateCompatibleBitmap)},
      {"gdi32.dll", "CreateDIBSection", Slot(original.createDibSection), reinterpret_cast<void*>(&LoggedCreateDibSection)},
      {"gdi32.dll", "CreateSolidBrush", Slot(original.createSolidBrush), reinterpret_cast<void*>(&LoggedCreateSolidBrush)},
      {"user32.dll", "GetDC", Slot(original.getDc), reinterpret_cast<void*>(&LoggedGetDc)},
      {"user32.dll", "ReleaseDC", Slot(original.releaseDc), reinterpret_cast<void*>(&LoggedReleaseDc)},
      {"user32.dll", "LoadImageA", Slot(original.loadImage), reinterpret_cast<void*>(&LoggedLoadImage)},
  };
  // A second log made while one is active patches nothing and reports itself as not installed.
  // Otherwise it would save the first log's wrappers as the originals, and each wrapper would call
  // itself without end.
  installed_ = active == nullptr;
  if (!installed_) return;
  for (const Redirect& r : redirects) {
    void** slot = ImportSlot(r.dll, r.name);
    if (!slot) {
      // A function the program does not import has no slot. The log then counts as not installed,
      // yet the remaining redirects are still made and recorded.
      installed_ = false;
      continue;
    }
    *r.original = *slot;
    // The import table may be read-only, so the page is made writable for the store and then gets
    // its old protection back.
    DWORD protection = 0;
    VirtualProtect(slot, sizeof(void*), PAGE_READWRITE, &protection);
    patched_.emplace_back(slot, *slot);
    *slot = r.wrapper;
    VirtualProtect(slot, sizeof(void*), protection, &protection);
  }
  active = this;
}

GdiCallLog::~GdiCallLog() {
  // A log that patched nothing has an empty list here, and the check on active below keeps it from
  // switching off the log that is in use.
  for (auto& [slot, previous] : patched_) {
    DWORD protection = 0;
    VirtualProtect(slot, sizeof(void*), PAGE_READWRITE, &protection);
    *slot = previous;
    VirtualProtect(slot, sizeof(void*), protection, &protection);
  }
  if (active == this) active = nullptr;
}

void GdiCallLog::Note(GdiCall call) {
  // Calls from other threads are left out, so calls_ grows on one thread alone and the counts are
  // not disturbed by work done elsewhere.
  if (GetCurrentThreadId() == thread_) calls_.push_back(std::move(call));
}

std::string GdiCallLog::Describe() const {
  std::ostringstream text;
  // std::hex stays set on the stream, so from the first handle on all the numbers come out in
  // hexadecimal, without a 0x prefix.
  for (const GdiCall& c : calls_) text << c.name << "(" << std::hex << c.first << "," << c.second << ")=" << c.result << "\n";
  return text.str();
}

// Failed calls have a zero result and do not count. GetDC, CreateCompatibleDC and DeleteDC, all
// successful, leave 1. Releasing a DC obtained before the log began can make the count negative.
int GdiCallLog::OutstandingDcs() const {
  int count = 0;
  for (const GdiCall& c : calls_) {
    if ((c.name == "CreateCompatibleDC" || c.name == "GetDC") && c.result) ++count;
    if ((c.name == "DeleteDC" || c.name == "ReleaseDC") && c.result) --count;
  }
  return count;
}

// The same balance for bitmaps, brushes and loaded images, which all end with DeleteObject. Calls
// to SelectObject do not change ownership and are passed over.
int GdiCallLog::OutstandingObjects() const {
  int count = 0;
  for (const GdiCall& c : calls_) {
    if ((c.name == "CreateCompatibleBitmap" || c.name == "CreateDIBSection" || c.name == "CreateSolidBrush" ||
         c.name == "LoadImageA") &&
        c.result) {
      ++count;
    }
    if (c.name == "DeleteObject" && c.result) --count;
  }
  return count;
}

}  // namespace bitmap_testing
