#include "app/window_tree/tree_search.h"

#include "app/shared/controls.h"
#include "app/shared/globals.h"
#include "platform/system.h"
#include "platform/text.h"

namespace {

// The search text is read again for every item: it may change while a hit's handlers run.
bool ItemHoldsSearchText(int index) {
  return platform::FindSubtext(platform::TreeItemText(树型框1(), index), 编辑框1().Content()) != -1;
}

}  // namespace

void OnSearchTextChanged(const platform::EventArgs&) { searchStart = 0; }

void OnFindClicked(const platform::EventArgs&) {
  int count = platform::TreeItemCount(树型框1());
  for (int i = searchStart; i < count; ++i) {
    if (!ItemHoldsSearchText(i)) continue;
    platform::TreeEnsureVisible(树型框1(), i);
    树型框1().SetSelectedIndex(i);
    // Written after the selection's handlers, so a text change they let through does not undo it.
    searchStart = i + 1;
    platform::SetUnitFocus(树型框1());
    return;
  }
  // Nothing from the start position on: search again from the first item, and beep for a hit.
  count = platform::TreeItemCount(树型框1());
  for (int j = 0; j < count; ++j) {
    if (!ItemHoldsSearchText(j)) continue;
    platform::TreeEnsureVisible(树型框1(), j);
    树型框1().SetSelectedIndex(j);
    platform::PlayBeep();
    platform::SetUnitFocus(树型框1());
    break;
  }
  searchStart = 0;
}
