#pragma once
// The runtime's OLE picture object: BMP bytes in, an object whose "Handle" names the decoded bitmap.
#include <windows.h>
#include <oaidl.h>

#include <utility>

#include "platform/types.h"

namespace platform {

// Owns one reference to a COM object's dispatch interface and releases it exactly once.
class ComObject {
 public:
  ComObject() = default;
  explicit ComObject(IDispatch* object) : object_(object) {}
  ~ComObject() { Clear(); }
  ComObject(ComObject&& other) noexcept : object_(std::exchange(other.object_, nullptr)) {}
  ComObject& operator=(ComObject&& other) noexcept {
    if (this != &other) {
      Clear();
      object_ = std::exchange(other.object_, nullptr);
    }
    return *this;
  }
  ComObject(const ComObject&) = delete;
  ComObject& operator=(const ComObject&) = delete;

  IDispatch* get() const { return object_; }
  explicit operator bool() const { return object_ != nullptr; }
  void Clear() {
    if (object_) std::exchange(object_, nullptr)->Release();
  }

 private:
  IDispatch* object_ = nullptr;
};

// Decodes picture bytes (BMP among them) into an OLE picture object, which owns the decoded
// bitmap; an empty object when the bytes cannot be decoded. Needs OLE on the calling thread.
ComObject ComObjectFromPicture(const ByteArray& bytes);

// A property read through IDispatch (by name, DISPATCH_PROPERTYGET) and converted to a number;
// 0 for an empty object, an unknown name or a value that is no number.
double ComReadNumberProperty(const ComObject& object, const GbkText& name);

// Releases the object; it is empty afterwards.
void ComObjectClear(ComObject& object);

}  // namespace platform
