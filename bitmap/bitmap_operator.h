#pragma once
// One bitmap held twice: a DIB section selected into a memory device context, where GDI draws and
// reads, and a packed DIB (info header, colour table, pixel rows), which is what the object hands out.
#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>

#include "platform/handles.h"
#include "platform/types.h"

class BitmapOperator {
 public:
  // A new object with its default palettes and its own screen device context.
  BitmapOperator();
  ~BitmapOperator();
  BitmapOperator(const BitmapOperator&) = delete;
  BitmapOperator& operator=(const BitmapOperator&) = delete;

  void Initialize();
  // Releases the selection, the section, the memory DC and the screen DC, in that order, and
  // forgets them, so that none is released twice.
  void ReleaseGdiObjects();

  // The operations, in their fixed order.
  void DestroyInstance();
  // A copy with its own screen DC, memory DC and section, made from the copied packed DIB; null
  // when that section cannot be made.
  std::unique_ptr<BitmapOperator> CloneInstance() const;
  void Reset();
  void BuildDefaultPalettes();
  // Through the temporary file <temporary folder>位图操作_载入位图_<process id>_<thread id>_<n>.bmp,
  // n the first number whose name nobody has taken; the file is removed again before it answers.
  bool LoadFromBytes(const platform::ByteArray& bmpBytes);
  // Reads the layouts bitmap/dib_layout.h lists and refuses the rest; the section takes the
  // file's colour table.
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
  // Every operation that makes a new bitmap answers false, leaving the object empty, for a size
  // below 1, a bit count other than 1, 4, 8, 16, 24 and 32, a packed DIB beyond 32 bits, and a
  // section that cannot be made.
  bool CreateBlank(int width, int height, int bitCount);
  void SyncPixelData();
  bool BuildDibHeader(int width, int height, int bitCount);
  // Refused or failing, it leaves the bitmap it had.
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
  // The screen's device context, borrowed with GetDC and given back with ReleaseDC.
  struct ScreenDcTraits {
    static HDC Invalid() { return nullptr; }
    static bool Valid(HDC h) { return h != nullptr; }
    static void Close(HDC h) { ReleaseDC(nullptr, h); }
  };
  // What selecting the section into the memory device context displaced, selected back on release.
  struct Displaced {
    HDC dc;
    HGDIOBJ previous;
  };
  struct DisplacedTraits {
    static Displaced Invalid() { return Displaced{nullptr, nullptr}; }
    static bool Valid(const Displaced& d) { return d.previous != nullptr && d.previous != HGDI_ERROR; }
    static void Close(const Displaced& d) { SelectObject(d.dc, d.previous); }
  };

  // Builds the memory device context and the section from the packed DIB's header and colour
  // table and selects it; false, holding none of them, when one cannot be made.
  bool CreateSectionFromPackedDib(HDC reference);
  // The capture core: lays out the packed DIB, creates the section, copies the source into it
  // (unless source is null) and the section's pixels into the packed copy.
  bool CaptureInto(HDC reference, HDC source, int sourceX, int sourceY, int width, int height, int bitCount);
  // Bytes of pixel memory the section really has; 0 without a section or with pixels elsewhere.
  std::size_t SectionImageBytes() const;
  // The section's pixels into the packed copy's pixel area, never more than both hold.
  void CopySectionToPacked();
  void RefreshIfDirty();

  // The members in their fixed order; releasing them in reverse order (the selection, the section,
  // the memory device context, the screen's device context) is the order GDI needs.
  platform::ByteArray palette2;
  platform::ByteArray palette16;
  platform::ByteArray palette256;
  platform::UniqueHandle<HDC, ScreenDcTraits> screenDc;
  platform::MemoryDc memoryDc;
  platform::GdiObject dibSection;
  platform::UniqueHandle<Displaced, DisplacedTraits> previousBitmap;
  platform::ByteArray packedDib;
  void* dibBits = nullptr;
  bool pixelsDirty = false;
};
