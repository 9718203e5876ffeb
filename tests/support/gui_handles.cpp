/*
 * Counts the GDI objects and icons this process holds. Count takes the system's own counters or,
 * when the first of them answers 0, tries the possible handle values one by one. CountGuiHandles
 * returns a count only after a trial brush and a trial icon have each raised it by exactly one.
 */
#include "tests/support/gui_handles.h"

#include <windows.h>

#include "platform/handles.h"

namespace testing_support {
namespace {

// Wine keeps a handle's table index in its low word; user handles start at 0x20 and step by 2.
constexpr unsigned kFirstUserHandle = 0x20, kLastHandle = 0xFFFF;

int ProbedGdiObjects() {
  int count = 0;
  // The comparison gives 0 or 1, so an index adds one when it names a GDI object.
  for (unsigned i = 1; i <= kLastHandle; ++i) count += GetObjectType(reinterpret_cast<HGDIOBJ>(static_cast<UINT_PTR>(i))) != 0;
  return count;
}

int ProbedIcons() {
  int count = 0;
  for (unsigned i = kFirstUserHandle; i <= kLastHandle; i += 2) {
    ICONINFO info{};
    if (!GetIconInfo(reinterpret_cast<HICON>(static_cast<UINT_PTR>(i)), &info)) continue;
    ++count;
    // The bitmaps are copies made for the caller.
    if (info.hbmColor) DeleteObject(info.hbmColor);
    if (info.hbmMask) DeleteObject(info.hbmMask);
  }
  return count;
}

GuiHandleCount Count() {
  const DWORD gdi = GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS);
  if (gdi != 0) {
    return {static_cast<int>(gdi), static_cast<int>(GetGuiResources(GetCurrentProcess(), GR_USEROBJECTS)),
            "GetGuiResources"};
  }
  return {ProbedGdiObjects(), ProbedIcons(), "a look-up of every handle-table index"};
}

}  // namespace

std::optional<GuiHandleCount> CountGuiHandles() {
  const GuiHandleCount before = Count();
  {
    platform::GdiObject brush(CreateSolidBrush(RGB(1, 2, 3)));
    if (Count().gdiObjects != before.gdiObjects + 1) return std::nullopt;
  }
  {
    BYTE andMask[32] = {}, xorMask[32] = {};
    platform::OwnedIcon icon(CreateIcon(nullptr, 16, 16, 1, 1, andMask, xorMask));
    // Where the number covers all user objects, a window made meanwhile by another thread also
    // fails this trial.
    if (Count().icons != before.icons + 1) return std::nullopt;
  }
  // Taken before the trials, so neither trial object is in it.
  return before;
}

}  // namespace testing_support
