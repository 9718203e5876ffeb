#pragma once
// A log of the GDI calls this test program makes that acquire or release a handle: the calls are
// redirected through the program's import table to wrappers that note them and call GDI. Only the
// thread that made the log is noted; the redirection ends with the log.
#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

namespace bitmap_testing {

struct GdiCall {
  std::string name;
  std::uintptr_t first = 0, second = 0;  // the handle arguments (SelectObject: DC, object)
  std::uintptr_t result = 0;
};

class GdiCallLog {
 public:
  GdiCallLog();
  ~GdiCallLog();
  GdiCallLog(const GdiCallLog&) = delete;
  GdiCallLog& operator=(const GdiCallLog&) = delete;

  // False when a function could not be redirected (the test then cannot see its calls).
  bool Installed() const { return installed_; }
  const std::vector<GdiCall>& Calls() const { return calls_; }
  void Clear() { calls_.clear(); }
  // The calls as "Name(first,second)=result" lines, handles written as given or as their name.
  std::string Describe() const;

  // Handles acquired (DCs, bitmaps, brushes) less those released; 0 when every one was released once.
  int OutstandingDcs() const;
  int OutstandingObjects() const;

  void Note(GdiCall call);

 private:
  bool installed_ = false;
  DWORD thread_ = GetCurrentThreadId();
  std::vector<GdiCall> calls_;
  std::vector<std::pair<void**, void*>> patched_;
};

inline std::uintptr_t H(const void* handle) { return reinterpret_cast<std::uintptr_t>(handle); }

}  // namespace bitmap_testing
