#include "platform/tree_box.h"

#include <commctrl.h>

// Placeholder until the tree control is written.
namespace platform {

std::vector<TreeItemInfo> ParseTreeContent(const ByteArray&) { return {}; }
TreeBox::~TreeBox() = default;
void TreeBox::Create(HWND parent) {
  SetHandle(CreateWindowExA(0, WC_TREEVIEWA, "", WS_CHILD | WS_VISIBLE | WS_BORDER, data_.left, data_.top, data_.width,
                            data_.height, parent, nullptr, GetModuleHandleA(nullptr), nullptr));
}
bool TreeBox::OnNotify(NMHDR*, LRESULT&) { return false; }
int TreeBox::SelectedIndex() const { return -1; }
void TreeBox::SetSelectedIndex(int) {}
void TreeBox::SetTreeContent(const ByteArray& content) { content_ = content; }
void TreeBox::SetImageList(const ByteArray& imageList) { imageList_ = imageList; }
const TreeItemInfo* TreeBox::Item(int) const { return nullptr; }
bool TreeBox::ItemExpanded(int) const { return false; }
RECT TreeBox::ItemTextRect(int) const { return RECT{}; }
HTREEITEM TreeBox::NativeItem(int) const { return nullptr; }
int TreeBox::IndexOf(HTREEITEM) const { return -1; }
LRESULT CALLBACK TreeBox::RightButtonProc(HWND h, UINT m, WPARAM w, LPARAM l, UINT_PTR, DWORD_PTR) { return DefSubclassProc(h, m, w, l); }
int TreeItemCount(TreeBox& tree) { return tree.ItemCount(); }
GbkText TreeItemText(TreeBox&, int) { return {}; }
bool TreeExpandItem(TreeBox&, int) { return false; }
bool TreeEnsureVisible(TreeBox&, int) { return false; }

}  // namespace platform
