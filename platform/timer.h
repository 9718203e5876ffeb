#pragma once
// Timer: a window timer of its owner window that raises Tick every TimerPeriod milliseconds.
#include "platform/unit.h"

namespace platform {

class Timer : public Unit {
 public:
  using Unit::Unit;
  ~Timer() override;
  void Create(HWND parent) override;
  bool OnTimer(UINT_PTR id) override;

  int TimerPeriod() const { return period_; }
  // Negative is stored as 0; the same value leaves a running timer alone; another value stops
  // the timer and starts it again when above 0; 0 means stopped.
  void SetTimerPeriod(int period);
  bool Running() const { return running_; }

  // A timer shows nothing: its place is the template's, at the owner's scale.
  int Left() const override { return ScaledPlace().left; }
  int Top() const override { return ScaledPlace().top; }
  int Width() const override { return ScaledPlace().width; }
  int Height() const override { return ScaledPlace().height; }
  void Move(int, int, int, int) override {}

 private:
  HWND owner_ = nullptr;
  int period_ = 0;
  bool running_ = false;
};

}  // namespace platform
