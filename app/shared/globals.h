#pragma once
// The program's six globals, alive from start-up to exit.
#include <cstdint>

#include "platform/types.h"

// Seven 32-bit fields: 1, 2, 3 and 5 plain values (2 a window handle), 4, 6 and 7 each an owned heap
// block or null. Nothing writes them; they stay 0 for the whole run.
struct StatusRecord {
  std::int32_t field1 = 0;
  std::int32_t field2 = 0;
  std::int32_t field3 = 0;
  void* field4 = nullptr;
  std::int32_t field5 = 0;
  void* field6 = nullptr;
  void* field7 = nullptr;
};

extern int finderDragging;                  // 1 while the finder is dragged
extern int pluginWindow;                    // the window the message plug-in returned last
extern platform::ByteArray treeImageList;   // the tree's image list in use
extern platform::IntArray childWindowList;  // accumulator of the child-window enumeration
extern int searchStart;                     // tree index the next search begins with
extern StatusRecord* statusRecord;

void InitGlobals();
void FreeGlobals();
