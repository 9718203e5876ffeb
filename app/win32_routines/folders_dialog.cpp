/*
 * Finds well-known folders through a table of numbered kinds and runs the save dialog. A folder
 * request looks up its row, lets ReadFolder call the matching system function, and then normalises
 * the trailing backslash. The dialog copies its texts into locals first, because the dialog
 * structure holds only pointers that must stay valid until GetSaveFileNameA returns.
 */
#include "app/win32_routines/folders_dialog.h"

#include <commdlg.h>
#include <shlobj.h>

#include "app/win32_routines/window_queries.h"
#include "platform/files.h"
#include "platform/text.h"

namespace {

enum class FolderSource { Shell, Windows, System, Temporary };

// Rows are found by the value of kind, not by position, so kinds must stay unique. csidl is read
// for Shell rows only.
struct FolderKind {
  int kind;
  FolderSource source;
  int csidl;
};

constexpr FolderKind kFolderKinds[] = {
    {1, FolderSource::Shell, CSIDL_PERSONAL},
    {2, FolderSource::Shell, CSIDL_FAVORITES},
    {3, FolderSource::Shell, CSIDL_DESKTOPDIRECTORY},
    {4, FolderSource::Shell, CSIDL_FONTS},
    {5, FolderSource::Shell, CSIDL_STARTMENU},
    {6, FolderSource::Shell, CSIDL_PROGRAMS},
    {7, FolderSource::Shell, CSIDL_STARTUP},
    {8, FolderSource::Shell, CSIDL_APPDATA},
    {9, FolderSource::Windows, 0},
    {10, FolderSource::System, 0},
    {11, FolderSource::Temporary, 0},
    {12, FolderSource::Shell, CSIDL_INTERNET_CACHE},
};

// SHGetSpecialFolderPathA takes no buffer size and expects room for MAX_PATH characters, so this
// must not drop below 260.
constexpr UINT kPathBufferSize = 260;
constexpr DWORD kFileBufferSize = 512;

bool ReadFolder(const FolderKind& folder, char* buffer) {
  switch (folder.source) {
    case FolderSource::Shell:
      // The last FALSE asks the shell not to create a folder that does not exist.
      return SHGetSpecialFolderPathA(nullptr, buffer, folder.csidl, FALSE) != FALSE;
    case FolderSource::Windows:
      return DirectoryCallFits(GetWindowsDirectoryA(buffer, kPathBufferSize), kPathBufferSize);
    case FolderSource::System:
      return DirectoryCallFits(GetSystemDirectoryA(buffer, kPathBufferSize), kPathBufferSize);
    case FolderSource::Temporary:
      return DirectoryCallFits(GetTempPathA(kPathBufferSize, buffer), kPathBufferSize);
  }
  return false;
}

}  // namespace

// With a buffer of 260, a report of 259 is the longest path that fits beside its terminating zero;
// 260 or more is a required size, and 0 is a failure.
bool DirectoryCallFits(UINT reported, UINT bufferSize) { return reported > 0 && reported < bufferSize; }

platform::GbkText GetSpecialFolderPath(int kind) {
  platform::GbkText buffer = platform::SpaceText(kPathBufferSize);
  if (kind == 0) kind = 3;
  for (const FolderKind& folder : kFolderKinds) {
    if (folder.kind != kind) continue;
    if (!ReadFolder(folder, buffer.data())) return "";
    platform::GbkText path = platform::TextFromBuffer(buffer);
    if (path.empty() || path.back() != '\\') path += '\\';
    return path;
  }
  return "";
}

// For example, "TXT|*.txt" becomes TXT, 0, *.txt, 0, 0, which is 11 bytes.
platform::ByteArray BuildFilterList(const platform::GbkText& filter) {
  platform::ByteArray list;
  for (const platform::GbkText& part : platform::SplitText(filter, "|")) {
    list.insert(list.end(), part.begin(), part.end());
    list.push_back(0);
  }
  if (!list.empty()) list.push_back(0);
  return list;
}

platform::GbkText ShowSaveFileDialog(int owner, std::optional<platform::GbkText> initialDir,
                                     std::optional<platform::GbkText> title, std::optional<platform::GbkText> filter,
                                     int filterIndex, bool keepDirectory) {
  const platform::GbkText entryDirectory = platform::QueryCurrentDirectory();
  const platform::GbkText directory = initialDir.value_or(entryDirectory);
  const platform::GbkText caption = title.value_or(kDefaultSaveTitle);
  const platform::ByteArray filterList = BuildFilterList(filter.value_or(kDefaultSaveFilter));

  // The dialog reads this buffer as the proposed file name, so it has to start with a zero byte to
  // propose none.
  platform::GbkText fileBuffer(kFileBufferSize + 1, '\0');
  platform::GbkText fileTitleBuffer = platform::SpaceText(kFileBufferSize);
  char noExtension[] = "";

  OPENFILENAMEA dialog{};
  dialog.lStructSize = OPENFILENAME_SIZE_VERSION_400A;
  dialog.hwndOwner = AsHwnd(owner);
  dialog.lpstrFilter = filterList.empty() ? nullptr : reinterpret_cast<const char*>(filterList.data());
  // The dialog counts filter pairs from 1.
  dialog.nFilterIndex = filterIndex == 0 ? 1 : static_cast<DWORD>(filterIndex);
  dialog.lpstrFile = fileBuffer.data();
  dialog.nMaxFile = kFileBufferSize;
  dialog.lpstrFileTitle = fileTitleBuffer.data();
  dialog.nMaxFileTitle = kFileBufferSize;
  dialog.lpstrInitialDir = directory.c_str();
  dialog.lpstrTitle = caption.c_str();
  // Asking before an existing file is replaced keeps a mistaken pick from destroying that file.
  dialog.Flags = OFN_OVERWRITEPROMPT;
  dialog.lpstrDefExt = noExtension;

  const bool chosen = GetSaveFileNameA(&dialog) != FALSE;
  // Browsing in the dialog can move the process's current directory, so this runs after a cancel
  // as well. It relies on entryDirectory having been read before the dialog opened.
  if (!keepDirectory) platform::ChangeDirectory(entryDirectory);
  return chosen ? platform::TextFromBuffer(fileBuffer) : platform::GbkText();
}
