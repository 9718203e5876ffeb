/*
 * Sorts windows by class name and button style for the rule tables, using byte comparison and the
 * style's type bits.
 */
#include "app/property_table/class_tables.h"

#include <windows.h>

#include "platform/text.h"

// Masking drops unrelated style bits: 0x50000003, a visible child, reduces to 3, BS_AUTOCHECKBOX,
// and gives CheckBox.
ButtonKind ButtonKindFromStyle(long style) {
  switch (style & BS_TYPEMASK) {
    case BS_GROUPBOX:
      return ButtonKind::GroupBox;
    case BS_CHECKBOX:
    case BS_AUTOCHECKBOX:
    case BS_3STATE:
    case BS_AUTO3STATE:
      return ButtonKind::CheckBox;
    default:
      return (style & 8) ? ButtonKind::RadioButton : ButtonKind::PushButton;
  }
}

bool ClassTestHolds(ClassTest test, const platform::GbkText& className, const char* name) {
  switch (test) {
    case ClassTest::Equals: return className == name;
    case ClassTest::BeginsWith: return platform::TextStartsWith(className, name);
    case ClassTest::Contains: return platform::FindSubtext(className, name, 1, false) != -1;
  }
  return false;
}
