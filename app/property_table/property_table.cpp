#include "app/property_table/property_table.h"

platform::TextArray PropertyNames() { return platform::TextArray(16); }
void FillPropertyTable(int) {}
