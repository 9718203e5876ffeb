#include "app/property_table/table_actions.h"

#include <windows.h>
#include <shlobj.h>
#include <shlwapi.h>

#include "app/shared/controls.h"
#include "platform/handles.h"
#include "platform/system.h"

namespace {

constexpr int kKeyC = 0x43;
constexpr int kValueColumn = 1;
constexpr int kPathRow = 13;

}  // namespace

void OnGridKeyDown(const platform::EventArgs& args) {
  if (args.modifiers != platform::ModCtrl || args.key != kKeyC) return;
  platform::AdvancedTable& table = 高级表格1();
  const int row = platform::GridCurrentRow(table);
  // No current row, no value: the clipboard keeps what it holds.
  if (row == -1) return;
  platform::SetClipboardText(platform::GridGetData(table, row, kValueColumn));
}

void OnGridDoubleClick(const platform::EventArgs&) {
  platform::AdvancedTable& table = 高级表格1();
  // The first click of the double click has made the clicked cell current.
  if (platform::GridCurrentRow(table) != kPathRow) return;
  OpenFolderAndSelect(platform::GridGetData(table, kPathRow, kValueColumn));
}

bool OpenFolderAndSelect(const platform::GbkText& path) {
  if (!PathExists(path)) return false;
  const platform::ItemIdList list(ILCreateFromPathA(path.c_str()));
  if (!list) return false;
  // With no child items the shell opens the folder holding the item and selects the item.
  return SHOpenFolderAndSelectItems(list.get(), 0, nullptr, 0) == S_OK;
}

bool PathExists(const platform::GbkText& path) { return PathFileExistsA(path.c_str()) == 1; }
