#pragma once
// Well-known folders, and the save dialog that asks the user for a file name.
#include <windows.h>

#include <optional>

#include "platform/types.h"

// Kinds 0 to 12 (0 is the desktop folder, as 3); the path ends in one backslash. "" for any other
// kind and for a folder that cannot be had.
platform::GbkText GetSpecialFolderPath(int kind = 0);

// GetWindowsDirectoryA, GetSystemDirectoryA and GetTempPathA answer the length of the path they
// wrote, or the size they need when the buffer is too small; only the first is a path.
bool DirectoryCallFits(UINT reported, UINT bufferSize);

// The "|"-separated filter as GetSaveFileNameA reads it: each part and a zero byte, one more zero
// byte at the end; no bytes at all when the filter has no parts.
platform::ByteArray BuildFilterList(const platform::GbkText& filter);

constexpr const char* kDefaultSaveTitle = "保存文件";
constexpr const char* kDefaultSaveFilter = "TXT文档(*.txt)|*.txt|所有文件(*.*)|*.*";

// Shows the modal save dialog and answers the chosen path, or "" when it was cancelled or failed.
// Defaults apply to omitted arguments only; a filter index of 0 selects the first pair. Choosing an
// existing file asks before it is replaced. Unless keepDirectory, the current directory is set back
// to the one at entry.
platform::GbkText ShowSaveFileDialog(int owner, std::optional<platform::GbkText> initialDir = std::nullopt,
                                     std::optional<platform::GbkText> title = std::nullopt,
                                     std::optional<platform::GbkText> filter = std::nullopt, int filterIndex = 0,
                                     bool keepDirectory = false);
