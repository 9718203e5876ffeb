/*
 * Fills a native tree view from a block of records and reports selections as events.
 * SetTreeContent parses the block into items_, and InsertItems creates the native items, storing
 * each index in the item's lParam so that IndexOf can lead back from a handle. A user's selection
 * arrives in OnNotify, waits in pendingHow_ and is raised when SubclassProc leaves its outermost
 * message. Selections made by the program go through Select, which raises the event itself. The
 * flags loading_, selecting_ and focusing_ tell OnNotify which native notifications to swallow or
 * refuse.
 */
#include "platform/tree_box.h"

#include <commctrl.h>
#include <windowsx.h>

#include <cstring>
#include <utility>

namespace platform {

namespace {

UINT ItemState(std::int32_t flags) {
  auto bits = static_cast<std::uint32_t>(flags);
  // Bit 0 is bold, bit 1 expanded, and the top four bits are the state image: 0x10000003 gives a
  // bold, expanded item with state image 1.
  return ((bits & 1) ? TVIS_BOLD : 0) | ((bits & 2) ? TVIS_EXPANDED : 0) | INDEXTOSTATEIMAGEMASK((bits >> 28) & 0xF);
}

// SelectionChanged's "how" from the native action: 0 keyboard, 1 mouse, 2 anything else.
int HowFromAction(UINT action) {
  switch (action) {
    case TVC_BYKEYBOARD: return 0;
    case TVC_BYMOUSE: return 1;
    default: return 2;
  }
}

}  // namespace

// Unhooks the window before the members go, so that no later message reaches this object and the
// tree no longer refers to the list that native_ frees.
TreeBox::~TreeBox() {
  if (Handle()) {
    RemoveWindowSubclass(Handle(), SubclassProc, 0);
    SendMessageA(Handle(), TVM_SETIMAGELIST, TVSIL_NORMAL, 0);
  }
}

void TreeBox::Create(HWND parent) {
  const TreeData& tree = data_.tree;
  DWORD style = WS_CHILD | (data_.visible ? WS_VISIBLE : 0) | (data_.disabled ? WS_DISABLED : 0) |
                (data_.tabStop ? WS_TABSTOP : 0) | (tree.border ? WS_BORDER : 0) |
                (tree.hasButtons ? TVS_HASBUTTONS : 0) | (tree.hasLines ? TVS_HASLINES : 0) |
                (tree.linesAtRoot ? TVS_LINESATROOT : 0) | (tree.editLabels ? TVS_EDITLABELS : 0) |
                (tree.showSelectionAlways ? TVS_SHOWSELALWAYS : 0);
  const Place place = ScaledPlace();
  SetHandle(CreateWindowExA(0, WC_TREEVIEWA, "", style, place.left, place.top, place.width, place.height, parent,
                            reinterpret_cast<HMENU>(static_cast<INT_PTR>(ControlId())), GetModuleHandleA(nullptr),
                            nullptr));
  HWND hwnd = Handle();
  if (!hwnd) return;
  // Read before the subclasses are attached; afterwards the window's procedure would be theirs,
  // and InsertItems could not bypass them.
  nativeProc_ = reinterpret_cast<WNDPROC>(GetWindowLongPtrA(hwnd, GWLP_WNDPROC));
  // Check boxes only take effect when set after creation.
  if (tree.checkBoxes) SetWindowLongA(hwnd, GWL_STYLE, static_cast<LONG>(style | TVS_CHECKBOXES));
  SendMessageA(hwnd, TVM_SETTEXTCOLOR, 0, static_cast<LPARAM>(tree.textColor));
  SendMessageA(hwnd, TVM_SETBKCOLOR, 0, static_cast<LPARAM>(tree.backColor));
  AttachCommonEvents(hwnd);
  SetWindowSubclass(hwnd, SubclassProc, 0, reinterpret_cast<DWORD_PTR>(this));
}

bool TreeBox::OnNotify(NMHDR* header, LRESULT& result) {
  if (!Handle() || header->hwndFrom != Handle()) return false;
  if (header->code == TVN_SELCHANGINGA || header->code == TVN_SELCHANGINGW) {
    // The native control selects its first item when it takes the focus without a selection; the
    // focus the program gives changes no selection.
    result = focusing_ ? TRUE : FALSE;
    return true;
  }
  if (header->code != TVN_SELCHANGEDA && header->code != TVN_SELCHANGEDW) return false;
  result = 0;
  // A load raises no event, and Select raises its own after the native call.
  if (loading_ || selecting_) return true;
  // The A and W forms share the layout of the fields read here.
  auto* change = reinterpret_cast<NMTREEVIEWA*>(header);
  if (change->itemOld.hItem == change->itemNew.hItem) return true;
  pendingHow_ = HowFromAction(change->action);
  // At depth 0 the change came from outside a message forwarded by SubclassProc, so nothing would
  // raise it later.
  if (messageDepth_ == 0) FirePendingSelection();
  return true;
}

void TreeBox::FirePendingSelection() {
  EventArgs args;
  // Cleared before the handler runs: messages the handler sends to the tree pass through
  // SubclassProc, which would otherwise raise the same selection again.
  args.how = std::exchange(pendingHow_, -1);
  Fire(Event::SelectionChanged, args);
}

int TreeBox::SelectedIndex() const {
  if (!Handle()) return -1;
  return IndexOf(reinterpret_cast<HTREEITEM>(SendMessageA(Handle(), TVM_GETNEXTITEM, TVGN_CARET, 0)));
}

void TreeBox::SetSelectedIndex(int index) { Select(index, 2); }

void TreeBox::TakeFocus() {
  focusing_ = true;
  Unit::TakeFocus();
  focusing_ = false;
}

void TreeBox::Select(int index, int how) {
  if (!Handle()) return;
  // An index outside the items counts as -1 and clears the selection.
  int target = index >= 0 && index < ItemCount() ? index : -1;
  int before = SelectedIndex();
  if (target == before) return;
  selecting_ = true;
  SendMessageA(Handle(), TVM_SELECTITEM, TVGN_CARET,
               reinterpret_cast<LPARAM>(target < 0 ? nullptr : handles_[static_cast<std::size_t>(target)]));
  selecting_ = false;
  // The control may have kept its old selection; the event follows what it really shows, not what
  // was asked for.
  if (SelectedIndex() == before) return;
  EventArgs args;
  args.how = how;
  Fire(Event::SelectionChanged, args);
}

void TreeBox::SetTreeContent(const ByteArray& content) {
  content_ = content;
  HWND hwnd = Handle();
  // Without a window only the records are kept; handles_ is empty, so NativeItem answers null for
  // every index.
  if (!hwnd) {
    items_ = ParseTreeContent(content_);
    handles_.clear();
    return;
  }
  // Set before the old items are deleted, because deleting the selected item and clearing the
  // selection both can notify.
  loading_ = true;
  SendMessageA(hwnd, WM_SETREDRAW, FALSE, 0);
  SendMessageA(hwnd, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(TVI_ROOT));
  items_ = ParseTreeContent(content_);
  InsertItems();
  SendMessageA(hwnd, TVM_SELECTITEM, TVGN_CARET, 0);
  SendMessageA(hwnd, WM_SETREDRAW, TRUE, 0);
  InvalidateRect(hwnd, nullptr, TRUE);
  loading_ = false;
}

// One pass in record order, with a stack of the open levels. The inserts go straight to the native
// procedure: the subclasses have nothing to do with them, and under Wine each subclass layer costs
// a window-property lookup per message, which made a large load many times slower.
void TreeBox::InsertItems() {
  struct Level {
    int depth;
    HTREEITEM item;
  };
  // Depths 0, 1, 1, 3, 0 give a root item, two children of it, one item below the second child,
  // and another root item: the last 0 empties the stack.
  std::vector<Level> levels;
  handles_.clear();
  handles_.reserve(items_.size());
  for (std::size_t i = 0; i < items_.size(); ++i) {
    const TreeItemInfo& info = items_[i];
    // An equal or shallower depth closes levels; a deeper one, by however much, opens one below the item before.
    while (!levels.empty() && levels.back().depth >= info.depth) levels.pop_back();
    TVINSERTSTRUCTA insert{};
    insert.hParent = levels.empty() ? TVI_ROOT : levels.back().item;
    insert.hInsertAfter = TVI_LAST;
    insert.item.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_PARAM | TVIF_STATE;
    insert.item.pszText = const_cast<char*>(info.text.c_str());
    insert.item.iImage = info.image;
    insert.item.iSelectedImage = info.selectedImage;
    // IndexOf reads this index back, so it must match the item's place in handles_.
    insert.item.lParam = static_cast<LPARAM>(i);
    insert.item.state = ItemState(info.flags);
    insert.item.stateMask = TVIS_BOLD | TVIS_EXPANDED | TVIS_STATEIMAGEMASK;
    auto item = reinterpret_cast<HTREEITEM>(
        CallWindowProcA(nativeProc_, Handle(), TVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&insert)));
    handles_.push_back(item);
    levels.push_back({info.depth, item});
  }
}

void TreeBox::SetImageList(const ByteArray& imageList) {
  // Extending needs a native list on show and a known picture count; otherwise, or when the new
  // bytes do not extend the old, the list is rebuilt.
  if (native_ && shownPictures_ && TakeExtendedImageList(imageList)) return;
  imageList_ = imageList;
  shownPictures_ = ExactImageListCount(imageList_);
  InstallNativeImages();
}

void TreeBox::InstallNativeImages() {
  if (!Handle()) return;
  NativeImageList native(CreateNativeImageList(imageList_, Scaled(kImageListPictureSize)));
  // The new list is put on the tree while native_ still owns the old one, so the tree never points
  // at a freed list.
  SendMessageA(Handle(), TVM_SETIMAGELIST, TVSIL_NORMAL, reinterpret_cast<LPARAM>(native.get()));
  // The tree has let go of the previous list, which goes now.
  native_ = std::move(native);
}

bool TreeBox::TakeExtendedImageList(const ByteArray& imageList) {
  if (imageList == imageList_) return true;
  // The caller has checked that shownPictures_ holds a value.
  auto added = ExtendImageList(imageList_, *shownPictures_, imageList);
  if (!added) return false;
  *shownPictures_ += static_cast<std::uint32_t>(added->size());
  AddNativeImages(native_.get(), imageList_, *added);
  InvalidateRect(Handle(), nullptr, FALSE);
  return true;
}

void TreeBox::OnDpiChanged() {
  Unit::OnDpiChanged();
  // A tree that never had an image list keeps having none.
  if (native_) InstallNativeImages();
}

const TreeItemInfo* TreeBox::Item(int index) const {
  return index >= 0 && index < ItemCount() ? &items_[static_cast<std::size_t>(index)] : nullptr;
}

HTREEITEM TreeBox::NativeItem(int index) const {
  // Checked against handles_, not items_: the two differ in size before a window exists and while
  // items are being inserted.
  return index >= 0 && index < static_cast<int>(handles_.size()) ? handles_[static_cast<std::size_t>(index)] : nullptr;
}

int TreeBox::IndexOf(HTREEITEM item) const {
  if (!item || !Handle()) return -1;
  TVITEMA query{};
  query.mask = TVIF_HANDLE | TVIF_PARAM;
  query.hItem = item;
  if (!SendMessageA(Handle(), TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&query))) return -1;
  auto index = static_cast<int>(query.lParam);
  // Comparing the handle guards against an index whose item is not, or not yet, recorded in
  // handles_; such an item gives -1.
  return NativeItem(index) == item ? index : -1;
}

bool TreeBox::ItemExpanded(int index) const {
  HTREEITEM item = NativeItem(index);
  // The answer can carry other state bits, hence the second mask.
  return item && (SendMessageA(Handle(), TVM_GETITEMSTATE, reinterpret_cast<WPARAM>(item), TVIS_EXPANDED) & TVIS_EXPANDED);
}

RECT TreeBox::ItemTextRect(int index) const {
  RECT rect{};
  HTREEITEM item = NativeItem(index);
  if (!item) return RECT{};
  // The request carries the item in the rectangle's first bytes.
  std::memcpy(&rect, &item, sizeof(item));
  // TRUE asks for the text part only; the message fails for an item that is not visible, for
  // example under a collapsed parent.
  if (!SendMessageA(Handle(), TVM_GETITEMRECT, TRUE, reinterpret_cast<LPARAM>(&rect))) return RECT{};
  return rect;
}

LRESULT CALLBACK TreeBox::SubclassProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                       DWORD_PTR refData) {
  auto* self = reinterpret_cast<TreeBox*>(refData);
  switch (message) {
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK:
      // The native control would run its own drag loop and NM_RCLICK here.
      self->OnRightButtonDown(lParam);
      return 0;
    case WM_NCDESTROY:
      // The window is going away, so the hook, the native list and any waiting selection are
      // dropped before the message is passed on.
      RemoveWindowSubclass(hwnd, SubclassProc, 0);
      self->native_.reset();
      self->shownPictures_.reset();
      self->pendingHow_ = -1;
      break;
    default:
      break;
  }
  // Messages nest, as when a click makes the control send itself others. Only the outermost one,
  // back at depth 0, raises the waiting selection, when the control is done with its items.
  ++self->messageDepth_;
  LRESULT result = DefSubclassProc(hwnd, message, wParam, lParam);
  --self->messageDepth_;
  if (self->messageDepth_ == 0 && self->pendingHow_ >= 0) self->FirePendingSelection();
  return result;
}

void TreeBox::OnRightButtonDown(LPARAM point) {
  TVHITTESTINFO hit{};
  hit.pt = POINT{GET_X_LPARAM(point), GET_Y_LPARAM(point)};
  auto item = reinterpret_cast<HTREEITEM>(SendMessageA(Handle(), TVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)));
  // Clicks on the indent, the expand button, the state image or the space beside the text do
  // nothing.
  if (!item || !(hit.flags & (TVHT_ONITEMICON | TVHT_ONITEMLABEL))) return;
  int index = IndexOf(item);
  if (index < 0) return;
  // Selecting comes first, so a handler of ItemRightClicked finds the clicked item in
  // SelectedIndex.
  Select(index, 1);
  Fire(Event::ItemRightClicked);
}

int TreeItemCount(TreeBox& tree) { return tree.ItemCount(); }

GbkText TreeItemText(TreeBox& tree, int index) {
  const TreeItemInfo* item = tree.Item(index);
  return item ? item->text : GbkText();
}

bool TreeExpandItem(TreeBox& tree, int index) {
  HTREEITEM item = tree.NativeItem(index);
  return item && SendMessageA(tree.Handle(), TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(item)) != 0;
}

bool TreeEnsureVisible(TreeBox& tree, int index) {
  HTREEITEM item = tree.NativeItem(index);
  if (!item) return false;
  SendMessageA(tree.Handle(), TVM_ENSUREVISIBLE, 0, reinterpret_cast<LPARAM>(item));
  // The message's answer only tells whether the tree scrolled, so it is not used as the result.
  return true;
}

}  // namespace platform
