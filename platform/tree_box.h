#pragma once
// Tree box over the native tree view. Its items come from one block of records (TreeContent) and
// are counted from 0 in record order, depth first. Writing SelectedIndex raises SelectionChanged
// inside the write, and only when the selection changes; a user's selection raises it with how 0
// (keyboard) or 1 (mouse) once the native control has handled the input. A right button press on an
// item's picture or text selects the item (raising SelectionChanged when that changes it), then
// raises ItemRightClicked. The records are laid out in tree_content.h.
#include <windows.h>
#include <commctrl.h>

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/image_list.h"
#include "platform/tree_content.h"
#include "platform/unit.h"

namespace platform {

class TreeBox : public Unit {
 public:
  using Unit::Unit;
  ~TreeBox() override;
  void Create(HWND parent) override;
  bool OnNotify(NMHDR* header, LRESULT& result) override;
  void OnDpiChanged() override;

  // -1 when no item is selected.
  int SelectedIndex() const;
  // Selects the item (-1 clears the selection); raises SelectionChanged (how 2) when it changes.
  void SetSelectedIndex(int index);
  // Takes the focus without the native control's selecting its first item.
  void TakeFocus() override;
  const ByteArray& TreeContent() const { return content_; }
  // Replaces all items at once, in one pass without redrawing per item; afterwards no item is
  // selected and no event has been raised.
  void SetTreeContent(const ByteArray& content);
  const ByteArray& ImageList() const { return imageList_; }
  // Replaces the tree's image list (image-list bytes, see image_list.h). The native list shows the
  // pictures at the window's scale; the bytes stay as they were given. A list that keeps every
  // picture of the one shown and adds more only adds those to the native list.
  void SetImageList(const ByteArray& imageList);

  int ItemCount() const { return static_cast<int>(items_.size()); }
  const TreeItemInfo* Item(int index) const;
  bool ItemExpanded(int index) const;
  // The rectangle of an item's text in the tree's client coordinates; empty when not shown.
  RECT ItemTextRect(int index) const;
  HTREEITEM NativeItem(int index) const;
  int IndexOf(HTREEITEM item) const;

 private:
  static LRESULT CALLBACK SubclassProc(HWND, UINT, WPARAM, LPARAM, UINT_PTR, DWORD_PTR);
  void OnRightButtonDown(LPARAM point);
  // Selects the item (or none) and raises SelectionChanged once when that changes the selection.
  void Select(int index, int how);
  void FirePendingSelection();
  void InsertItems();
  // Takes a list equal to imageList_, or one that extends it, without rebuilding the native list.
  bool TakeExtendedImageList(const ByteArray& imageList);
  // Puts a native list made afresh from the image-list bytes, at the current scale, on the tree.
  void InstallNativeImages();
  ByteArray content_, imageList_;
  std::vector<TreeItemInfo> items_;
  std::vector<HTREEITEM> handles_;  // parallel to items_
  NativeImageList native_;
  // How many pictures imageList_ holds while they fill it to its end and native_ shows them.
  std::optional<std::uint32_t> shownPictures_;
  WNDPROC nativeProc_ = nullptr;  // the tree view's own procedure, beneath the subclasses
  bool loading_ = false;    // native selection notifications are not events during a load
  bool focusing_ = false;   // in TakeFocus, during which the native control may not select
  bool selecting_ = false;  // nor while Select makes the change itself
  // A user's selection is raised once the native control has finished the message that made it,
  // so a handler may replace the items without pulling them from under the control.
  int messageDepth_ = 0;
  int pendingHow_ = -1;
};

int TreeItemCount(TreeBox& tree);
// "" for an index outside the tree.
GbkText TreeItemText(TreeBox& tree, int index);
bool TreeExpandItem(TreeBox& tree, int index);
// Expands the item's parents and scrolls it into view.
bool TreeEnsureVisible(TreeBox& tree, int index);

}  // namespace platform
