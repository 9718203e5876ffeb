#pragma once
// The main window: its template and its own two handlers.
#include "app/shared/controls.h"
#include "platform/window_data.h"

// The window template: settings, controls, menus, toolbar buttons and event bindings.
const platform::WindowData& MainWindowData();

void OnMainWindowCreated(const platform::EventArgs& = {});
void OnMainWindowResized(const platform::EventArgs& = {});
