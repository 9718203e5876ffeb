/*
 * Turns picture bytes into an OLE picture object and reads properties of such objects by name. The
 * bytes are copied into a global memory block, wrapped in a stream and loaded from there, and the
 * resulting ComObject holds the reference. Failures of the system calls checked here come back as
 * an empty object or 0.
 */
#include "platform/picture_object.h"

#include <ole2.h>
#include <olectl.h>

#include <cstring>
#include <string>

namespace platform {
namespace {

// The stream over the bytes; releasing it frees the memory block it was made on.
class StreamRef {
 public:
  explicit StreamRef(IStream* stream) : stream_(stream) {}
  ~StreamRef() {
    if (stream_) stream_->Release();
  }
  StreamRef(const StreamRef&) = delete;
  StreamRef& operator=(const StreamRef&) = delete;
  IStream* get() const { return stream_; }

 private:
  IStream* stream_;
};

IStream* StreamOverCopy(const ByteArray& bytes) {
  // CreateStreamOnHGlobal needs a moveable block, so the bytes cannot be used where they lie.
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, bytes.size());
  if (!block) return nullptr;
  if (void* data = GlobalLock(block)) {
    std::memcpy(data, bytes.data(), bytes.size());
    GlobalUnlock(block);
  } else {
    GlobalFree(block);
    return nullptr;
  }
  IStream* stream = nullptr;
  // TRUE passes the block to the stream, which frees it on its last release. Only when this call
  // fails is the block still ours to free.
  if (FAILED(CreateStreamOnHGlobal(block, TRUE, &stream))) {
    GlobalFree(block);
    return nullptr;
  }
  return stream;
}

std::wstring WideFromAnsi(const GbkText& text) {
  // The first call measures and the second converts. The length is given, so no terminating zero
  // is counted.
  int n = MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(n), L'\0');
  MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), wide.data(), n);
  return wide;
}

}  // namespace

ComObject ComObjectFromPicture(const ByteArray& bytes) {
  if (bytes.empty()) return ComObject();
  StreamRef stream(StreamOverCopy(bytes));
  if (!stream.get()) return ComObject();
  IDispatch* picture = nullptr;
  if (FAILED(OleLoadPicture(stream.get(), static_cast<LONG>(bytes.size()), FALSE, IID_IPictureDisp,
                            reinterpret_cast<void**>(&picture)))) {
    return ComObject();
  }
  // The reference from OleLoadPicture moves into the ComObject without an AddRef.
  return ComObject(picture);
}

double ComReadNumberProperty(const ComObject& object, const GbkText& name) {
  if (!object) return 0;
  std::wstring wideName = WideFromAnsi(name);
  LPOLESTR names[] = {wideName.data()};
  DISPID id = DISPID_UNKNOWN;
  if (FAILED(object.get()->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id))) return 0;
  DISPPARAMS noArguments{};
  VARIANT value;
  VariantInit(&value);
  double number = 0;
  if (SUCCEEDED(object.get()->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_PROPERTYGET, &noArguments, &value,
                                     nullptr, nullptr)) &&
      SUCCEEDED(VariantChangeType(&value, &value, 0, VT_R8))) {
    number = V_R8(&value);
  }
  // Frees whatever the property returned, such as a string or an object reference, also when the
  // conversion failed.
  VariantClear(&value);
  return number;
}

void ComObjectClear(ComObject& object) { object.Clear(); }

}  // namespace platform
