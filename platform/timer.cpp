/*
 * Keeps at most one window timer on the owner, under the control's id; Create starts it and
 * OnTimer turns its messages into Tick.
 */
#include "platform/timer.h"

namespace platform {

Timer::~Timer() {
  if (running_ && owner_) KillTimer(owner_, static_cast<UINT_PTR>(ControlId()));
}

void Timer::Create(HWND parent) {
  owner_ = parent;
  SetTimerPeriod(data_.timerPeriod);
}

bool Timer::OnTimer(UINT_PTR id) {
  if (id != static_cast<UINT_PTR>(ControlId())) return false;
  Fire(Event::Tick);
  return true;
}

void Timer::SetTimerPeriod(int period) {
  if (period < 0) period = 0;
  if (period == period_) return;
  period_ = period;
  if (running_) KillTimer(owner_, static_cast<UINT_PTR>(ControlId()));
  // When SetTimer fails, running_ is false although period_ keeps the new value.
  running_ = period_ > 0 && SetTimer(owner_, static_cast<UINT_PTR>(ControlId()), static_cast<UINT>(period_), nullptr) != 0;
}

}  // namespace platform
