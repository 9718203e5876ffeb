#include "app/main_window/toolbar_menus.h"

void OnToolbarButtonClick(const platform::EventArgs&) {}
void OnToolbarDropDown(const platform::EventArgs&) {}
void OnMenuMakerSite(const platform::EventArgs&) {}
void OnMenuMoreApps(const platform::EventArgs&) {}
