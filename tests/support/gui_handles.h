#pragma once
// How many GDI objects and icons (cursors included) this process holds.
#include <optional>

namespace testing_support {

struct GuiHandleCount {
  int gdiObjects = 0;
  int icons = 0;  // with GetGuiResources: every user object, icons among them
  const char* how = "";
};

// GetGuiResources where the system answers it. Wine does not (it answers 0); there the handle
// tables are looked through, every index of them, as Wine accepts a handle without its upper
// word. Nothing when neither way sees a brush and an icon made for the purpose.
std::optional<GuiHandleCount> CountGuiHandles();

}  // namespace testing_support
