#pragma once
// The shape of a window template: the window's settings, its controls, its menus and the binding of
// events to handler names. The program holds its template as constant data; the runtime creates
// the window from it and resolves the handler names once, at start-up.
#include <windows.h>

#include <vector>

#include "platform/types.h"

namespace platform {

enum class UnitKind { PicBox, Timer, ToolBar, Label, EditBox, Button, AdvancedTable, TreeBox };

enum class Event {
  Created, Moved, Resized,                 // window
  Selected,                                // menu item
  ButtonClicked, DropDownClicked,          // toolbar
  ContentChanged,                          // edit box
  Clicked,                                 // button
  Tick,                                    // timer
  SelectionChanged, ItemRightClicked,      // tree box
  LeftButtonDown, LeftButtonUp, MouseMove, LeftDoubleClick, KeyDown,  // any control
};

// Modifier state carried by mouse and key events.
enum Modifier { ModCtrl = 1, ModShift = 2, ModAlt = 4 };

// What an event carries; each event fills the fields it has.
struct EventArgs {
  int index = 0;      // toolbar button index
  int x = 0, y = 0;   // mouse position in the control's client area; screen point of a drop-down
  int modifiers = 0;  // Modifier bits
  int key = 0;        // virtual-key code of KeyDown
  int how = 0;        // SelectionChanged: 0 keyboard, 1 mouse, 2 other
};

using EventHandler = void (*)(const EventArgs&);

struct HandlerEntry {
  const char* name;
  EventHandler handler;
};

struct EventBinding {
  Event event;
  const char* handler;  // a name from the template's handler table
};

struct ToolButtonData {
  const char* caption;
  const char* tooltip;  // nullptr: none
  bool dropDown;
};

struct GridData {
  int rows = 0, columns = 0, fixedRows = 0, fixedColumns = 0;
  int rowHeight = 20, columnWidth = 140;
  bool border = true;
};

struct TreeData {
  bool hasButtons = true, hasLines = true, linesAtRoot = true;
  bool editLabels = false, checkBoxes = false, showSelectionAlways = false;
  COLORREF textColor = RGB(0, 0, 0), backColor = RGB(255, 255, 255);
  bool border = true;
};

struct ControlData {
  const char* name;
  UnitKind kind;
  int left, top, width, height;
  bool tabStop = false;
  bool visible = true;
  bool disabled = false;
  const char* caption = "";
  ByteArray (*picture)() = nullptr;       // picture box: initial picture bytes
  ByteArray (*mousePointer)() = nullptr;  // picture box: cursor-file bytes
  int timerPeriod = 0;
  std::vector<ToolButtonData> buttons;    // toolbar, from index 0
  GridData grid;
  TreeData tree;
  std::vector<EventBinding> events;
};

struct MenuItemData {
  const char* caption;  // "-" is a separator
  const char* handler;  // Selected, or nullptr
};

// A top-level menu; hidden ones give no menu bar and are shown only as pop-ups.
struct MenuData {
  const char* name;
  bool visible;
  std::vector<MenuItemData> items;
};

struct WindowData {
  const char* name;
  int left, top, width, height;  // outer rectangle
  bool centred;                  // centred on the screen when created; left and top then unused
  DWORD style;
  DWORD exStyle;
  const char* caption;
  std::vector<ControlData> controls;
  std::vector<MenuData> menus;
  std::vector<EventBinding> events;  // Created, Moved, Resized
  std::vector<HandlerEntry> handlers;
};

}  // namespace platform
