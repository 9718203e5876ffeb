#include "app/probe/finder.h"

void OnFinderMouseDown(const platform::EventArgs&) {}
void OnFinderMouseMove(const platform::EventArgs&) {}
void OnProbeTimerTick(const platform::EventArgs&) {}
void OnFinderMouseUp(const platform::EventArgs&) {}
