#include "app/property_table/property_table.h"

#include "platform/text.h"

platform::TextArray PropertyNames() { return platform::TextArray(16); }
void FillPropertyTable(int) {}

platform::GbkText GetWindowClassName(int window) {
  platform::GbkText buffer = platform::SpaceText(50);
  GetClassNameA(AsHwnd(window), buffer.data(), 50);
  return platform::TextFromBuffer(buffer);
}
