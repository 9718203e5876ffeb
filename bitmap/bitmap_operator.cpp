/*
 * Keeps one picture in two forms: a DIB section selected into a memory DC, for GDI to draw on, and
 * packedDib, which holds header, colour table and pixels in one byte array. Loads and captures
 * drop the old picture, even when they then fail, and mostly meet in CaptureInto, which builds the
 * header, makes the section, blits and copies the pixels back. SetPixelColor changes the section
 * alone and sets pixelsDirty; ToBmpBytes and GetPixelBytes catch up before they read. Drawing
 * through GetMemoryDC sets no flag, so it must be followed by SyncPixelData.
 */
#include "bitmap/bitmap_operator.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>

#include "app/win32_routines/folders_dialog.h"
#include "app/win32_routines/window_queries.h"
#include "bitmap/dib_layout.h"
#include "platform/bmp_win32.h"
#include "platform/files.h"
#include "platform/window_image.h"

namespace {

// Must match the temporary folder's row in kFolderKinds, whose path comes back with its final
// backslash, so a file name can be appended directly.
constexpr int kTemporaryFolderKind = 11;
constexpr const char* kTemporaryPrefix = "位图操作_载入位图";
// Names tried before a load from bytes gives up: each one taken means a file someone else owns.
constexpr int kTemporaryNameAttempts = 100;
constexpr int kDefaultIconSide = 32, kDefaultIconBits = 32, kDefaultWindowBits = 24;
constexpr COLORREF kWhite = 0xFFFFFF;

// A size worked out in 64 bits; anything outside int is handed on as -1, which every layout refuses.
int SizeOrInvalid(std::int64_t size) { return size < INT_MIN || size > INT_MAX ? -1 : static_cast<int>(size); }

// The facts are cleared before the query, so the GetHandle getters, which ignore the result,
// answer 0 when there is no bitmap.
bool ReadBitmapFacts(HGDIOBJ bitmap, BITMAP& facts) {
  facts = BITMAP{};
  return bitmap && GetObjectA(bitmap, sizeof(facts), &facts) != 0;
}

}  // namespace

BitmapOperator::BitmapOperator() { Initialize(); }

BitmapOperator::~BitmapOperator() { DestroyInstance(); }

void BitmapOperator::Initialize() {
  BuildDefaultPalettes();
  screenDc.reset(GetDC(nullptr));
}

// The order matters: GDI does not delete a bitmap that is still selected into a DC. The displaced
// bitmap therefore goes back first, then the section goes, then its DC. dibBits points into the
// section's memory and is void once that is gone.
void BitmapOperator::ReleaseGdiObjects() {
  previousBitmap.reset();
  dibSection.reset();
  memoryDc.reset();
  screenDc.reset();
  dibBits = nullptr;
}

// Goes further than Reset: the palettes are dropped too and no new screen DC is fetched;
// Initialize is what sets up both. A second call, such as the destructor's after an explicit one,
// finds everything already empty.
void BitmapOperator::DestroyInstance() {
  ReleaseGdiObjects();
  palette2 = platform::ByteArray();
  palette16 = platform::ByteArray();
  palette256 = platform::ByteArray();
  packedDib = platform::ByteArray();
  pixelsDirty = false;
}

// With no picture the clone is empty but valid; null means that the clone's section could not be
// made.
std::unique_ptr<BitmapOperator> BitmapOperator::CloneInstance() const {
  auto copy = std::make_unique<BitmapOperator>();
  copy->palette2 = palette2;
  copy->palette16 = palette16;
  copy->palette256 = palette256;
  copy->packedDib = packedDib;
  copy->pixelsDirty = pixelsDirty;
  if (packedDib.empty()) return copy;
  if (!copy->CreateSectionFromPackedDib(copy->screenDc.get())) return nullptr;
  // The copy's section takes the current pixels; its packed copy stays as current or as stale as
  // this one's, and catches up the same way.
  const std::size_t room = copy->SectionImageBytes();
  const std::size_t own = SectionImageBytes();
  // A size of 0 means this object has no section whose pixels can be read, so the packed bytes
  // stand in. Otherwise GdiFlush completes batched drawing before the memory is read directly.
  // Both branches limit the copy to what the new section holds.
  if (own > 0) {
    GdiFlush();
    std::memcpy(copy->dibBits, dibBits, std::min(own, room));
  } else {
    const dib::Span span = dib::PixelSpan(packedDib);
    if (span.length > 0) std::memcpy(copy->dibBits, packedDib.data() + span.offset, std::min(span.length, room));
  }
  return copy;
}

// The palettes survive, ready for the next picture. ReleaseGdiObjects closes the screen DC as
// well, so it is fetched again here; when no picture is held, the early return keeps the DC that
// is already open.
void BitmapOperator::Reset() {
  if (packedDib.empty() && !dibSection) return;
  ReleaseGdiObjects();
  packedDib = platform::ByteArray();
  screenDc.reset(GetDC(nullptr));
  pixelsDirty = false;
}

// One table for each indexed depth: 1, 4 and 8 bits address 2, 16 and 256 colours.
void BitmapOperator::BuildDefaultPalettes() {
  palette2 = dib::DefaultColourTable(2);
  palette16 = dib::DefaultColourTable(16);
  palette256 = dib::DefaultColourTable(256);
}

// Goes through a temporary file so that LoadImageA decodes the bytes, while ParseBmpBytes does
// without a file. The file is removed whether or not the load succeeds. A taken name moves on to
// the next number; another write failure ends the tries.
bool BitmapOperator::LoadFromBytes(const platform::ByteArray& bmpBytes) {
  // A name of this process and thread, so that loads running at the same time never share a file;
  // a name already taken belongs to someone else and is passed over, never overwritten.
  const platform::GbkText stem = GetSpecialFolderPath(kTemporaryFolderKind) + kTemporaryPrefix + "_" +
                                 std::to_string(GetCurrentProcessId()) + "_" + std::to_string(GetCurrentThreadId()) +
                                 "_";
  for (int attempt = 0; attempt < kTemporaryNameAttempts; ++attempt) {
    const platform::GbkText path = stem + std::to_string(attempt) + ".bmp";
    const platform::NewFileWrite written = platform::WriteBytesToNewFile(path, bmpBytes);
    if (written == platform::NewFileWrite::NameTaken) continue;
    if (written == platform::NewFileWrite::Failed) break;
    const bool loaded = LoadFromFile(path);
    platform::RemoveFile(path);
    return loaded;
  }
  Reset();
  return false;
}

// Works in the opposite direction to CaptureInto: the packed form comes first and the section is
// filled from it, which keeps the file's own depth. Bytes that cannot be unpacked leave the object
// empty.
bool BitmapOperator::ParseBmpBytes(const platform::ByteArray& bmpBytes) {
  Reset();
  std::optional<platform::ByteArray> packed = dib::PackedDibFromBmp(bmpBytes);
  if (!packed) return false;
  packedDib = std::move(*packed);
  // The section is made from the file's own colour table, so both forms show the same colours.
  if (!CreateSectionFromPackedDib(screenDc.get())) {
    Reset();
    return false;
  }
  const dib::Span span = dib::PixelSpan(packedDib);
  // The shorter of the two lengths keeps the copy inside both buffers.
  std::memcpy(dibBits, packedDib.data() + span.offset, std::min(span.length, SectionImageBytes()));
  return true;
}

bool BitmapOperator::LoadFromFile(const platform::GbkText& path) {
  // Zero sizes without LR_DEFAULTSIZE load the picture at its own size. A file that cannot be
  // loaded gives null, which LoadFromHandle refuses after dropping the old picture. The wrapper
  // deletes the loaded bitmap once it has been copied.
  platform::GdiObject loaded(LoadImageA(nullptr, path.c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE));
  return LoadFromHandle(static_cast<HBITMAP>(loaded.get()));
}

// Copies the bitmap and leaves it with the caller. A bitCount of 0 takes the bitmap's own depth.
bool BitmapOperator::LoadFromHandle(HBITMAP bitmap, int bitCount) {
  Reset();
  BITMAP facts;
  if (GetObjectType(bitmap) != OBJ_BITMAP || !ReadBitmapFacts(bitmap, facts)) return false;
  platform::MemoryDc work(CreateCompatibleDC(screenDc.get()));
  if (!work) return false;
  // A bitmap that is selected elsewhere cannot be selected here, and would copy as black.
  const HGDIOBJ displaced = SelectObject(work.get(), bitmap);
  if (!displaced || displaced == HGDI_ERROR) return false;
  if (bitCount == 0) bitCount = facts.bmBitsPixel;
  const bool loaded = CaptureInto(screenDc.get(), work.get(), 0, 0, facts.bmWidth, facts.bmHeight, bitCount);
  // The bitmap has to leave the work DC before its owner can delete it or select it elsewhere.
  SelectObject(work.get(), displaced);
  return loaded;
}

// The icon is drawn over white, so its transparent parts come out white. Omitted sizes and depth
// fall back to 32.
bool BitmapOperator::LoadFromIcon(HICON icon, std::optional<int> width, std::optional<int> height,
                                  std::optional<int> bitCount) {
  const int w = width.value_or(kDefaultIconSide), h = height.value_or(kDefaultIconSide);
  const RECT rect{0, 0, w, h};
  platform::GdiObject brush(CreateSolidBrush(kWhite));
  platform::GdiObject canvas(CreateCompatibleBitmap(screenDc.get(), w, h));
  platform::MemoryDc work(CreateCompatibleDC(screenDc.get()));
  if (!brush || !canvas || !work) {
    Reset();
    return false;
  }
  {
    platform::SelectedObject selected(work.get(), canvas.get());
    FillRect(work.get(), &rect, static_cast<HBRUSH>(brush.get()));
    DrawIconEx(work.get(), 0, 0, icon, w, h, 0, nullptr, DI_NORMAL);
    CaptureFromDC(work.get(), rect, bitCount.value_or(kDefaultIconBits));
  }
  // CaptureFromDC clears the old section before it tries to make a new one, so a section here
  // means that this capture succeeded.
  return static_cast<bool>(dibSection);
}

// A width or height of 0 reaches from the start point to the screen's edge: with a mode 1920 wide
// and x at 100, the width becomes 1820. A bitCount of 0 takes the display's depth.
bool BitmapOperator::CaptureScreen(int x, int y, int width, int height, int bitCount) {
  Reset();
  DEVMODEA mode{};
  // EnumDisplaySettingsA needs the structure's size filled in beforehand.
  mode.dmSize = sizeof(mode);
  EnumDisplaySettingsA(nullptr, ENUM_CURRENT_SETTINGS, &mode);
  if (bitCount == 0) bitCount = static_cast<int>(mode.dmBitsPerPel);
  if (!dib::IsAcceptedBitCount(bitCount)) return false;
  if (width == 0) width = SizeOrInvalid(static_cast<std::int64_t>(mode.dmPelsWidth) - x);
  if (height == 0) height = SizeOrInvalid(static_cast<std::int64_t>(mode.dmPelsHeight) - y);
  return CaptureInto(screenDc.get(), screenDc.get(), x, y, width, height, bitCount);
}

// Paints the whole window, frame included, into a canvas of its outer size and then cuts the
// wanted part out of that. x and y count from the client area's corner. Minimised and hidden
// windows are refused, after the old picture has been dropped.
bool BitmapOperator::CaptureWindow(HWND window, int x, int y, int width, int height, int bitCount) {
  Reset();
  if (IsIconic(window) || !IsWindowVisible(window)) return false;
  if (bitCount == 0) bitCount = kDefaultWindowBits;
  if (!dib::IsAcceptedBitCount(bitCount)) return false;
  RECT frame{};
  GetWindowRect(window, &frame);
  const int frameWidth = frame.right - frame.left, frameHeight = frame.bottom - frame.top;
  platform::MemoryDc work(CreateCompatibleDC(screenDc.get()));
  platform::GdiObject canvas(CreateCompatibleBitmap(screenDc.get(), frameWidth, frameHeight));
  if (!work || !canvas) return false;
  platform::SelectedObject selected(work.get(), canvas.get());
  // The window paints itself; what it leaves unpainted is read from the screen.
  if (!platform::PaintWindowImage(window, work.get(), frameWidth, frameHeight)) return false;
  RECT client{};
  GetClientRect(window, &client);
  // A client rectangle starts at 0, so right is its width: 800 with x at 50 leaves 750.
  if (width == 0) width = SizeOrInvalid(static_cast<std::int64_t>(client.right) - x);
  if (height == 0) height = SizeOrInvalid(static_cast<std::int64_t>(client.bottom) - y);
  POINT corner{0, 0};
  ClientToScreen(window, &corner);
  // Moves from client to canvas coordinates. With the frame at 100, the client corner at 108 and x
  // at 10, the source starts at 10 + 108 - 100 = 18.
  const int sourceX = SizeOrInvalid(static_cast<std::int64_t>(x) + corner.x - frame.left);
  const int sourceY = SizeOrInvalid(static_cast<std::int64_t>(y) + corner.y - frame.top);
  return CaptureInto(screenDc.get(), work.get(), sourceX, sourceY, width, height, bitCount);
}

bool BitmapOperator::CaptureFromDC(HDC dc, const RECT& rect, int bitCount) {
  Reset();
  if (!dib::IsAcceptedBitCount(bitCount)) return false;
  // The right and bottom edges are exclusive, so 10 to 42 is 32 pixels wide.
  const int width = SizeOrInvalid(static_cast<std::int64_t>(rect.right) - rect.left);
  const int height = SizeOrInvalid(static_cast<std::int64_t>(rect.bottom) - rect.top);
  return CaptureInto(dc, dc, rect.left, rect.top, width, height, bitCount);
}

// Takes over the section, which dibSection will later delete. pixels must be the section's own bit
// address, because SectionImageBytes answers 0 when they differ and nothing is then copied between
// the two forms. The packed bytes are taken as given, without being compared with the section.
void BitmapOperator::AttachDibSection(HBITMAP section, void* pixels, const platform::ByteArray& packedDibBytes) {
  // Adopting the section this object already holds must not delete it on the way.
  if (section && section == dibSection.get()) {
    // The section is deselected from the old DC first, then let go without being deleted, so the
    // Reset below cannot reach it.
    previousBitmap.reset();
    dibSection.release();
  }
  Reset();
  dibSection.reset(section);
  dibBits = pixels;
  packedDib = packedDibBytes;
  memoryDc.reset(CreateCompatibleDC(screenDc.get()));
  if (memoryDc) previousBitmap.reset(Displaced{memoryDc.get(), SelectObject(memoryDc.get(), section)});
}

bool BitmapOperator::LoadFromClipboard(int bitCount) {
  Reset();
  const bool opened = OpenClipboard(nullptr) != FALSE;
  // Without a clipboard or a bitmap on it this is null, and LoadFromHandle then answers false.
  const HBITMAP bitmap = opened ? static_cast<HBITMAP>(GetClipboardData(CF_BITMAP)) : nullptr;
  // The clipboard keeps its bitmap; it is read only while the clipboard is open.
  const bool loaded = LoadFromHandle(bitmap, bitCount);
  if (opened) CloseClipboard();
  return loaded;
}

// With no source nothing is blitted, so the picture keeps the new section's initial bytes.
bool BitmapOperator::CreateBlank(int width, int height, int bitCount) {
  Reset();
  return CaptureInto(screenDc.get(), nullptr, 0, 0, width, height, bitCount);
}

// Brings packedDib up to date after drawing on the memory DC. GdiFlush has to come first, since
// GDI may still hold drawing calls in a batch that the section's memory does not show yet.
// pixelsDirty is left alone; RefreshIfDirty clears it.
void BitmapOperator::SyncPixelData() {
  if (packedDib.empty()) return;
  GdiFlush();
  CopySectionToPacked();
}

// Fills packedDib with a header, the colour table for indexed depths, and room for pixels. A
// refused size or depth leaves packedDib as it was.
bool BitmapOperator::BuildDibHeader(int width, int height, int bitCount) {
  const std::optional<dib::Layout> layout = dib::LayOut(width, height, bitCount);
  if (!layout) return false;
  std::optional<platform::ByteArray> packed;
  switch (bitCount) {
    case 1: packed = dib::BuildPackedDib(*layout, palette2); break;
    case 4: packed = dib::BuildPackedDib(*layout, palette16); break;
    case 8: packed = dib::BuildPackedDib(*layout, palette256); break;
    default: packed = dib::BuildPackedDib(*layout, platform::ByteArray()); break;
  }
  if (!packed) return false;
  packedDib = std::move(*packed);
  return true;
}

bool BitmapOperator::ConvertDepth(int bitCount) {
  BITMAP facts;
  if (!ReadBitmapFacts(dibSection.get(), facts)) return false;
  // Checked before anything is moved, so a refused depth costs nothing to undo.
  if (!dib::LayOut(facts.bmWidth, facts.bmHeight, bitCount)) return false;
  // The old bitmap stays whole until the new one stands, so that a failure can put it back.
  auto oldSelection = std::move(previousBitmap);
  auto oldSection = std::move(dibSection);
  auto oldDc = std::move(memoryDc);
  platform::ByteArray oldPacked = std::exchange(packedDib, platform::ByteArray());
  void* oldBits = std::exchange(dibBits, nullptr);
  if (!BuildDibHeader(facts.bmWidth, facts.bmHeight, bitCount) || !CreateSectionFromPackedDib(screenDc.get())) {
    memoryDc = std::move(oldDc);
    dibSection = std::move(oldSection);
    previousBitmap = std::move(oldSelection);
    packedDib = std::move(oldPacked);
    dibBits = oldBits;
    return false;
  }
  // GDI converts the colours between the two depths during this blit, so the old DC must still
  // hold the old section.
  BitBlt(memoryDc.get(), 0, 0, facts.bmWidth, facts.bmHeight, oldDc.get(), 0, 0, SRCCOPY);
  GdiFlush();
  CopySectionToPacked();
  // Released by hand because the locals would otherwise go in reverse order of declaration, with
  // the DC and section before the selection that ties them together.
  oldSelection.reset();
  oldSection.reset();
  oldDc.reset();
  return true;
}

bool BitmapOperator::CopyRegionTo(BitmapOperator& target, int sourceLeft, int sourceTop, std::optional<int> width,
                                  std::optional<int> height, int destinationLeft, int destinationTop) {
  BITMAP facts;
  if (!ReadBitmapFacts(dibSection.get(), facts)) return false;
  // The target is sized to hold the offset as well: a region 100 wide placed at 20 makes a target
  // 120 wide, whose first 20 columns stay blank. An omitted width means this picture's full width,
  // whatever sourceLeft is.
  const int targetWidth = SizeOrInvalid(static_cast<std::int64_t>(width.value_or(facts.bmWidth)) + destinationLeft);
  const int targetHeight = SizeOrInvalid(static_cast<std::int64_t>(height.value_or(facts.bmHeight)) + destinationTop);
  // The target is reset first: with this object as its own target, the region copies from the blank.
  if (!target.CreateBlank(targetWidth, targetHeight, facts.bmBitsPixel)) return false;
  BitBlt(target.GetMemoryDC(), destinationLeft, destinationTop, targetWidth, targetHeight, memoryDc.get(), sourceLeft,
         sourceTop, SRCCOPY);
  // The blit went straight to the target's DC, so its packed bytes are still those of the blank.
  target.SyncPixelData();
  return true;
}

// The handle stays this object's and stays selected in memoryDc; a later load or DestroyInstance
// deletes it.
HBITMAP BitmapOperator::GetBitmapHandle() const { return static_cast<HBITMAP>(dibSection.get()); }

HDC BitmapOperator::GetMemoryDC() const { return memoryDc.get(); }

int BitmapOperator::GetWidth() const { return packedDib.empty() ? 0 : dib::PackedWidth(packedDib); }

int BitmapOperator::GetHeight() const { return packedDib.empty() ? 0 : dib::PackedHeight(packedDib); }

int BitmapOperator::GetBitCount() const { return packedDib.empty() ? 0 : dib::PackedBitCount(packedDib); }

// Asks GDI about the section instead of reading the packed header. After AttachDibSection the two
// can differ, because they came from separate arguments.
int BitmapOperator::GetHandleWidth() const {
  BITMAP facts;
  ReadBitmapFacts(dibSection.get(), facts);
  return facts.bmWidth;
}

int BitmapOperator::GetHandleHeight() const {
  BITMAP facts;
  ReadBitmapFacts(dibSection.get(), facts);
  return facts.bmHeight;
}

int BitmapOperator::GetHandleBitCount() const {
  BITMAP facts;
  ReadBitmapFacts(dibSection.get(), facts);
  return facts.bmBitsPixel;
}

// Points into packedDib, so a load, a depth conversion or a reset makes it invalid. After
// SetPixelColor the pixels behind it are old until something refreshes them.
const unsigned char* BitmapOperator::GetDibAddress() const { return packedDib.data(); }

const unsigned char* BitmapOperator::GetPixelAddress() const {
  const std::size_t offset = dib::PixelOffset(packedDib);
  return packedDib.empty() || offset > packedDib.size() ? nullptr : packedDib.data() + offset;
}

int BitmapOperator::GetImageSize() const { return packedDib.empty() ? 0 : dib::PackedImageSize(packedDib); }

// The colour table follows the info header directly; depths of 16 bits and more are answered with
// null.
const unsigned char* BitmapOperator::GetPaletteAddress() const {
  if (packedDib.size() < dib::kInfoHeaderSize || GetBitCount() >= 16) return nullptr;
  return packedDib.data() + dib::kInfoHeaderSize;
}

int BitmapOperator::GetPaletteSize() const { return dib::PackedPaletteSize(packedDib); }

int BitmapOperator::ColorCountFromHeader(const platform::ByteArray& header) { return dib::ColorCountFromHeader(header); }

int BitmapOperator::GetStride() const { return dib::PackedStride(packedDib); }

int BitmapOperator::StrideForBits(int bits) { return dib::StrideForBits(bits); }

platform::ByteArray BitmapOperator::InfoHeaderToBytes(const BITMAPINFOHEADER& header) {
  return platform::BmpInfoHeaderBytes(platform::ToBmpInfoHeader(header));
}

platform::ByteArray BitmapOperator::FileHeaderToBytes(const BITMAPFILEHEADER& header) {
  return platform::BmpFileHeaderBytes(platform::ToBmpFileHeader(header));
}

platform::ByteArray BitmapOperator::ToBmpBytes() {
  RefreshIfDirty();
  return dib::BmpBytesFromPackedDib(packedDib);
}

platform::ByteArray BitmapOperator::GetPixelBytes() {
  RefreshIfDirty();
  const dib::Span span = dib::PixelSpan(packedDib);
  const auto first = packedDib.begin() + static_cast<std::ptrdiff_t>(span.offset);
  return span.length == 0 ? platform::ByteArray() : platform::ByteArray(first, first + static_cast<std::ptrdiff_t>(span.length));
}

// GetPixel answers 0x00BBGGRR, or CLR_INVALID (0xFFFFFFFF) for a point outside the picture.
std::uint32_t BitmapOperator::GetPixelColor(int x, int y) {
  RefreshIfDirty();
  return GetPixel(memoryDc.get(), x, y);
}

bool BitmapOperator::SetPixelColor(int x, int y, std::uint32_t colour) {
  // Some GDIs answer success for a point outside a memory bitmap; such a write sets nothing.
  BITMAP facts;
  if (!ReadBitmapFacts(dibSection.get(), facts) || x < 0 || y < 0 || x >= facts.bmWidth || y >= facts.bmHeight) {
    return false;
  }
  if (!SetPixelV(memoryDc.get(), x, y, colour)) return false;
  // Marking instead of copying lets a run of pixel writes share one copy at the next read.
  pixelsDirty = true;
  return true;
}

// Hands over a screen-compatible copy, so this object keeps its own section whatever becomes of
// the clipboard.
bool BitmapOperator::CopyToClipboard() {
  BITMAP facts;
  if (!ReadBitmapFacts(dibSection.get(), facts)) return false;
  platform::GdiObject copy(CreateCompatibleBitmap(screenDc.get(), facts.bmWidth, facts.bmHeight));
  {
    // This block ends before the clipboard is opened, so the copy is no longer selected into a DC
    // when it is handed over.
    platform::MemoryDc work(CreateCompatibleDC(nullptr));
    if (!copy || !work) return false;
    platform::SelectedObject selected(work.get(), copy.get());
    BitBlt(work.get(), 0, 0, facts.bmWidth, facts.bmHeight, memoryDc.get(), 0, 0, SRCCOPY);
  }
  if (!OpenClipboard(nullptr)) return false;
  // Emptying makes this caller the clipboard's owner and drops the previous contents before the
  // bitmap is placed.
  EmptyClipboard();
  // From here the clipboard owns the bitmap; one it refuses is still ours to delete.
  const bool accepted = SetClipboardData(CF_BITMAP, copy.get()) != nullptr;
  if (accepted) copy.release();
  CloseClipboard();
  return accepted;
}

bool BitmapOperator::DrawToWindow(int window) {
  BITMAP facts;
  if (!ReadBitmapFacts(dibSection.get(), facts)) return false;
  const std::optional<dib::Layout> layout = dib::LayOut(facts.bmWidth, facts.bmHeight, facts.bmBitsPixel);
  if (!layout) return false;
  // At 8 bits or fewer GetDIBits writes the colour table behind the header, so there must be room
  // for up to 256 entries.
  struct {
    BITMAPINFOHEADER header;
    RGBQUAD colours[256];
  } info{};
  info.header.biSize = sizeof(BITMAPINFOHEADER);
  info.header.biWidth = facts.bmWidth;
  info.header.biHeight = facts.bmHeight;
  info.header.biPlanes = 1;
  info.header.biBitCount = facts.bmBitsPixel;
  info.header.biCompression = BI_RGB;
  // Exactly the rows of the section's own format.
  platform::ByteArray pixels(static_cast<std::size_t>(layout->imageSize), 0);
  auto* block = reinterpret_cast<BITMAPINFO*>(&info);
  const auto rows = static_cast<UINT>(facts.bmHeight);
  GetDIBits(memoryDc.get(), static_cast<HBITMAP>(dibSection.get()), 0, rows, pixels.data(), block, DIB_RGB_COLORS);
  platform::WindowDc dc(AsHwnd(window));
  SetDIBitsToDevice(dc.get(), 0, 0, static_cast<DWORD>(facts.bmWidth), rows, 0, 0, 0, rows, pixels.data(), block,
                    DIB_RGB_COLORS);
  return true;
}

// Expects packedDib to be built and the old GDI objects to be released or moved away. The new
// objects stay in locals until each step has worked, so a failure leaves the members untouched and
// the locals clean up after themselves.
bool BitmapOperator::CreateSectionFromPackedDib(HDC reference) {
  // GDI reads the header and colour table straight from these bytes, so they must reach at least
  // to the pixels.
  if (packedDib.size() < dib::PixelOffset(packedDib)) return false;
  platform::MemoryDc dc(CreateCompatibleDC(reference));
  if (!dc) return false;
  void* bits = nullptr;
  platform::GdiObject section(CreateDIBSection(reference, reinterpret_cast<const BITMAPINFO*>(packedDib.data()),
                                               DIB_RGB_COLORS, &bits, nullptr, 0));
  if (!section || !bits) return false;
  const HGDIOBJ previous = SelectObject(dc.get(), section.get());
  if (!previous || previous == HGDI_ERROR) return false;
  memoryDc = std::move(dc);
  dibSection = std::move(section);
  // Remembers the DC together with the bitmap it came with, which is what has to go back before
  // the section can be deleted.
  previousBitmap.reset(Displaced{memoryDc.get(), previous});
  dibBits = bits;
  return true;
}

// Callers reset the object beforehand. The reference DC serves to create the section, while a null
// source skips the blit.
bool BitmapOperator::CaptureInto(HDC reference, HDC source, int sourceX, int sourceY, int width, int height,
                                 int bitCount) {
  if (!BuildDibHeader(width, height, bitCount)) return false;
  if (!CreateSectionFromPackedDib(reference)) {
    Reset();
    return false;
  }
  if (source) BitBlt(memoryDc.get(), 0, 0, width, height, source, sourceX, sourceY, SRCCOPY);
  GdiFlush();
  CopySectionToPacked();
  return true;
}

std::size_t BitmapOperator::SectionImageBytes() const {
  if (!dibSection || !dibBits) return 0;
  DIBSECTION facts{};
  // GetObjectA fills a whole DIBSECTION only for a real DIB section; an ordinary bitmap gives a
  // smaller size and counts as having no readable pixels.
  if (GetObjectA(dibSection.get(), sizeof(facts), &facts) != static_cast<int>(sizeof(facts)) ||
      facts.dsBm.bmBits != dibBits) {
    return 0;
  }
  // Rows are padded to 4 bytes: 10 pixels at 24 bits are 240 bits, and (240 + 31) / 32 * 4 gives
  // 32 bytes.
  const std::int64_t stride =
      (static_cast<std::int64_t>(facts.dsBmih.biWidth) * facts.dsBmih.biBitCount + 31) / 32 * 4;
  // A top-down section has a negative height, but its row count is the same.
  const std::int64_t rows = std::llabs(static_cast<std::int64_t>(facts.dsBmih.biHeight));
  return stride <= 0 ? 0 : static_cast<std::size_t>(std::min<std::int64_t>(stride * rows, INT_MAX));
}

// The two sizes can differ after AttachDibSection, so the shorter one limits the copy.
void BitmapOperator::CopySectionToPacked() {
  const dib::Span span = dib::PixelSpan(packedDib);
  const std::size_t count = std::min(span.length, SectionImageBytes());
  if (count > 0) std::memcpy(packedDib.data() + span.offset, dibBits, count);
}

void BitmapOperator::RefreshIfDirty() {
  if (!pixelsDirty) return;
  SyncPixelData();
  pixelsDirty = false;
}
