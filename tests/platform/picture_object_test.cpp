/*
 * Checks the owning wrapper for COM objects with two kinds of content: a picture decoded from BMP
 * bytes built in memory, and a stand-alone IDispatch that counts releases. The picture tests read
 * the Handle property as a number and turn it back into a GDI bitmap, so plain GDI calls can check
 * its pixels and its lifetime. Cleared objects and failed decodes must test false and read 0. The
 * last test moves one pointer through three owners and expects a single release.
 */
#include "platform/picture_object.h"

#include <windows.h>

#include <cstdint>

#include <gtest/gtest.h>

namespace {

// A 2 x 2 BMP file at 24 bits per pixel, rows bottom-up and padded to 4 bytes:
// top row red, green; bottom row blue, white.
platform::ByteArray TwoByTwoBmp() {
  // 54 is the 14-byte file header plus the 40-byte info header. Each row is 2 pixels x 3 bytes =
  // 6, padded to 8, so two rows take 16.
  platform::ByteArray bytes(54 + 16, 0);
  auto put32 = [&](std::size_t at, std::uint32_t v) {
    // Lowest byte first, as BMP requires: 54 is stored as 36 00 00 00 in hex.
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<unsigned char>(v >> (8 * i));
  };
  bytes[0] = 'B';
  bytes[1] = 'M';
  put32(2, static_cast<std::uint32_t>(bytes.size()));
  put32(10, 54);
  put32(14, 40);
  put32(18, 2);
  // A positive height means bottom-up rows, which is why the pixel data below starts with the
  // bottom row.
  put32(22, 2);
  bytes[26] = 1;
  bytes[28] = 24;
  put32(34, 16);
  const unsigned char rows[16] = {0xFF, 0, 0, 0xFF, 0xFF, 0xFF, 0, 0,   // bottom: blue, white (BGR)
                                  0, 0, 0xFF, 0, 0xFF, 0, 0, 0};        // top: red, green
  std::copy(rows, rows + 16, bytes.begin() + 54);
  return bytes;
}

HBITMAP HandleOf(const platform::ComObject& picture) {
  const double handle = platform::ComReadNumberProperty(picture, "Handle");
  // A double holds a 32-bit handle value exactly; going through a signed integer keeps a negative
  // one intact before it is widened to pointer size.
  return reinterpret_cast<HBITMAP>(static_cast<INT_PTR>(static_cast<std::int64_t>(handle)));
}

TEST(PictureObject, DecodesBmpBytes) {
  platform::ComObject picture = platform::ComObjectFromPicture(TwoByTwoBmp());
  ASSERT_TRUE(picture);
  HBITMAP bitmap = HandleOf(picture);
  ASSERT_EQ(GetObjectType(bitmap), static_cast<DWORD>(OBJ_BITMAP));
  BITMAP record{};
  GetObjectA(bitmap, sizeof(record), &record);
  EXPECT_EQ(record.bmWidth, 2);
  EXPECT_EQ(record.bmHeight, 2);

  HDC memory = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(memory, bitmap);
  EXPECT_EQ(GetPixel(memory, 0, 0), RGB(255, 0, 0));
  EXPECT_EQ(GetPixel(memory, 1, 0), RGB(0, 255, 0));
  EXPECT_EQ(GetPixel(memory, 0, 1), RGB(0, 0, 255));
  EXPECT_EQ(GetPixel(memory, 1, 1), RGB(255, 255, 255));
  SelectObject(memory, old);
  DeleteDC(memory);

  EXPECT_EQ(platform::ComReadNumberProperty(picture, "Type"), 1.0) << "PICTYPE_BITMAP";
  EXPECT_GT(platform::ComReadNumberProperty(picture, "Width"), 0.0);
  EXPECT_EQ(platform::ComReadNumberProperty(picture, "NoSuchProperty"), 0.0);
}

TEST(PictureObject, ClearReleasesThePictureAndItsBitmap) {
  platform::ComObject picture = platform::ComObjectFromPicture(TwoByTwoBmp());
  HBITMAP bitmap = HandleOf(picture);
  ASSERT_EQ(GetObjectType(bitmap), static_cast<DWORD>(OBJ_BITMAP));
  platform::ComObjectClear(picture);
  EXPECT_FALSE(picture);
  // The kept handle value is only queried here; GetObjectType answers 0 once the bitmap is
  // deleted.
  EXPECT_EQ(GetObjectType(bitmap), 0u) << "the picture owned its bitmap";
  EXPECT_EQ(platform::ComReadNumberProperty(picture, "Handle"), 0.0);
  platform::ComObjectClear(picture);  // a second clear is harmless
}

TEST(PictureObject, UndecodableBytesGiveNoObject) {
  const platform::ByteArray notAPicture = {'n', 'o', 't', ' ', 'a', ' ', 'p', 'i', 'c', 't', 'u', 'r', 'e'};
  for (const platform::ByteArray& bytes : {platform::ByteArray(), notAPicture}) {
    platform::ComObject picture = platform::ComObjectFromPicture(bytes);
    EXPECT_FALSE(picture) << bytes.size() << " bytes";
    EXPECT_EQ(platform::ComReadNumberProperty(picture, "Handle"), 0.0);
  }
}

// Counts the references the owner takes and gives back.
class CountingDispatch : public IDispatch {
 public:
  int releases = 0;
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void** out) override {
    *out = nullptr;
    return E_NOINTERFACE;
  }
  // Returns a fixed number and counts nothing; the object lives on the stack, so no count decides
  // its lifetime.
  ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
  ULONG STDMETHODCALLTYPE Release() override { return static_cast<ULONG>(++releases); }
  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override {
    return E_NOTIMPL;
  }
};

TEST(PictureObject, OwnerReleasesExactlyOnce) {
  CountingDispatch counted;
  {
    platform::ComObject first(&counted);
    platform::ComObject second(std::move(first));
    platform::ComObject third;
    third = std::move(second);
    EXPECT_FALSE(first);
    EXPECT_FALSE(second);
    // All three owners are still in scope, but only the third holds the pointer. The single
    // release comes when the block ends.
    EXPECT_EQ(counted.releases, 0);
  }
  EXPECT_EQ(counted.releases, 1);
}

}  // namespace
