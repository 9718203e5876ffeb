#pragma once
// The finder: drag it over any window to outline it and fill the table live.
#include "platform/window_data.h"

void OnFinderMouseDown(const platform::EventArgs& = {});
void OnFinderMouseMove(const platform::EventArgs& = {});
void OnProbeTimerTick(const platform::EventArgs& = {});
void OnFinderMouseUp(const platform::EventArgs& = {});
int GetWindowUnderCursor();
