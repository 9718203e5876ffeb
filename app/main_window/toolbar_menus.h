#pragma once
// The toolbar's four buttons and the pop-up menus they open.
#include "platform/types.h"
#include "platform/window_data.h"

void OnToolbarButtonClick(const platform::EventArgs& args);
void OnToolbarDropDown(const platform::EventArgs& args);
int RunToolbarButton(int index);
bool IsTargetVisible(int window);
bool IsTargetTopmost(int window);
bool IsTargetDisabled(int window);
void OpenUrl(const platform::GbkText& url);
// The home page of the maker's web site (a setting of the build) under the scheme.
platform::GbkText MakerHomePage(const platform::GbkText& scheme);
void OnMenuMakerSite(const platform::EventArgs& = {});
void OnMenuMoreApps(const platform::EventArgs& = {});
