#include "app/property_table/table_actions.h"

void OnGridKeyDown(const platform::EventArgs&) {}
void OnGridDoubleClick(const platform::EventArgs&) {}
