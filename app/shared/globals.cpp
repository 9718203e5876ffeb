/*
 * Holds the state shared across the program; InitGlobals allocates the status record and
 * FreeGlobals releases it with the arrays.
 */
#include "app/shared/globals.h"

#include <cstdlib>

int finderDragging = 0;
int pluginWindow = 0;
platform::ByteArray treeImageList;
platform::IntArray childWindowList;
int searchStart = 0;
StatusRecord* statusRecord = nullptr;

void InitGlobals() {
  childWindowList = platform::IntArray();
  statusRecord = new StatusRecord();
}

void FreeGlobals() {
  if (!treeImageList.empty()) platform::ByteArray().swap(treeImageList);
  platform::IntArray().swap(childWindowList);
  if (statusRecord) {
    for (void* block : {statusRecord->field4, statusRecord->field6, statusRecord->field7}) {
      if (block) std::free(block);
    }
    delete statusRecord;
    // Null again, so a second FreeGlobals skips the record.
    statusRecord = nullptr;
  }
}
