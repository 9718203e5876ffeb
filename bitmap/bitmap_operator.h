#pragma once
// One bitmap held twice: a DIB section selected into a memory device context, where GDI draws and
// reads, and a packed DIB (info header, colour table, pixel rows), which is what the object hands out.
#include <windows.h>

#include <cstdint>
#include <memory>
#include <optional>

#include "platform/types.h"

class BitmapOperator {
 public:
  // A new object with its default palettes and its own screen device context.
  BitmapOperator();
  ~BitmapOperator();
  BitmapOperator(const BitmapOperator&) = delete;
  BitmapOperator& operator=(const BitmapOperator&) = delete;

  void Initialize();
  void ReleaseGdiObjects();

  // The operations, in their fixed order.
  void DestroyInstance();
  std::unique_ptr<BitmapOperator> CloneInstance() const;
  void Reset();
  void BuildDefaultPalettes();
  bool LoadFromBytes(const platform::ByteArray& bmpBytes);
  bool ParseBmpBytes(const platform::ByteArray& bmpBytes);
  bool LoadFromFile(const platform::GbkText& path);
  bool LoadFromHandle(HBITMAP bitmap, int bitCount = 0);
  bool LoadFromIcon(HICON icon, std::optional<int> width = std::nullopt, std::optional<int> height = std::nullopt,
                    std::optional<int> bitCount = std::nullopt);
  bool CaptureScreen(int x = 0, int y = 0, int width = 0, int height = 0, int bitCount = 0);
  bool CaptureWindow(HWND window, int x = 0, int y = 0, int width = 0, int height = 0, int bitCount = 0);
  bool CaptureFromDC(HDC dc, const RECT& rect, int bitCount);
  void AttachDibSection(HBITMAP section, void* pixels, const platform::ByteArray& packedDib);
  bool LoadFromClipboard(int bitCount = 0);
  bool CreateBlank(int width, int height, int bitCount);
  void SyncPixelData();
  bool BuildDibHeader(int width, int height, int bitCount);
  bool ConvertDepth(int bitCount);
  bool CopyRegionTo(BitmapOperator& target, int sourceLeft = 0, int sourceTop = 0,
                    std::optional<int> width = std::nullopt, std::optional<int> height = std::nullopt,
                    int destinationLeft = 0, int destinationTop = 0);
  HBITMAP GetBitmapHandle() const;
  HDC GetMemoryDC() const;
  int GetWidth() const;
  int GetHeight() const;
  int GetBitCount() const;
  int GetHandleWidth() const;
  int GetHandleHeight() const;
  int GetHandleBitCount() const;
  const unsigned char* GetDibAddress() const;
  const unsigned char* GetPixelAddress() const;
  int GetImageSize() const;
  const unsigned char* GetPaletteAddress() const;
  int GetPaletteSize() const;
  static int ColorCountFromHeader(const platform::ByteArray& header);
  int GetStride() const;
  static int StrideForBits(int bits);
  static platform::ByteArray InfoHeaderToBytes(const BITMAPINFOHEADER& header);
  static platform::ByteArray FileHeaderToBytes(const BITMAPFILEHEADER& header);
  platform::ByteArray ToBmpBytes();
  platform::ByteArray GetPixelBytes();
  std::uint32_t GetPixelColor(int x, int y);
  bool SetPixelColor(int x, int y, std::uint32_t colour);
  bool CopyToClipboard();
  bool DrawToWindow(int window);

 private:
  platform::ByteArray palette2;
  platform::ByteArray palette16;
  platform::ByteArray palette256;
  HDC screenDc = nullptr;
  HDC memoryDc = nullptr;
  HBITMAP dibSection = nullptr;
  HGDIOBJ previousBitmap = nullptr;
  platform::ByteArray packedDib;
  void* dibBits = nullptr;
  bool pixelsDirty = false;
};
