/*
 * Checks that saving bytes either replaces a file whole or leaves it untouched, and that a failure
 * comes back as a system error code with readable text. Each replacement case works in a fresh
 * temporary folder, whose listing afterwards shows any partial file left behind and whose
 * destructor clears it away.
 */
#include "platform/files.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/handles.h"
#include "platform/system.h"
#include "tests/support/win_test.h"

using platform::ByteArray;
using testing_support::Utf8;

namespace {

// Longer than kNew, 12 bytes against 3, so a save that wrote over the file without shortening it
// would leave old bytes at the end.
const ByteArray kOld = {'o', 'l', 'd', ' ', 'c', 'o', 'n', 't', 'e', 'n', 't', 's'};
const ByteArray kNew = {'n', 'e', 'w'};

// A folder of the test's own under the temporary folder, removed with what it holds.
class Folder {
 public:
  Folder() {
    char temp[MAX_PATH] = {};
    GetTempPathA(MAX_PATH, temp);
    path_ = std::string(temp) + "probe-files-" + std::to_string(GetCurrentProcessId());
    CreateDirectoryA(path_.c_str(), nullptr);
  }
  ~Folder() {
    // The files go first, because RemoveDirectoryA takes only an empty folder. Names() has closed
    // its search by then; an open one would keep the folder in use.
    for (const std::string& name : Names()) DeleteFileA((path_ + "\\" + name).c_str());
    RemoveDirectoryA(path_.c_str());
  }
  std::string PathOf(const std::string& name) const { return path_ + "\\" + name; }
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    WIN32_FIND_DATAA found{};
    HANDLE search = FindFirstFileA((path_ + "\\*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return names;
    do {
      const std::string name = found.cFileName;
      // The search also reports the folder itself and its parent, which are not files of the test.
      if (name != "." && name != "..") names.push_back(name);
    } while (FindNextFileA(search, &found));
    FindClose(search);
    return names;
  }

 private:
  std::string path_;
};

std::string Joined(const std::vector<std::string>& names) {
  std::string out;
  for (const std::string& name : names) out += (out.empty() ? "" : ", ") + name;
  return out;
}

TEST(SaveBytesToFile, ReplacesTheFileOnlyWhenEveryByteIsWritten) {
  struct Case {
    const char* name;
    bool existing;
    bool lockedOpen;  // held open by another handle that shares nothing: it cannot be replaced
    ByteArray bytes;
    bool saved;
  };
  const Case cases[] = {
      {"a new file", false, false, kNew, true},
      {"over a longer file", true, false, kNew, true},
      {"no bytes over a file", true, false, {}, true},
      {"over a file that cannot be replaced", true, true, kNew, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Folder folder;
    const std::string path = folder.PathOf("shot.png");
    if (c.existing) {
      ASSERT_TRUE(platform::WriteBytesToFile(path, kOld));
    }
    platform::KernelHandle lock;
    if (c.lockedOpen) {
      // Share mode 0 makes Windows refuse other opens of the file, those for deleting or renaming
      // included, for as long as the handle lives.
      lock.reset(CreateFileA(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
      ASSERT_TRUE(lock) << "error " << GetLastError();
    }
    const std::uint32_t error = platform::SaveBytesToFile(path, c.bytes);
    // The lock has to go before the checks: while it is held, reading the file back would fail as
    // well.
    lock.reset();
    if (c.saved) {
      EXPECT_EQ(error, 0u) << Utf8(platform::SystemErrorText(error));
      EXPECT_EQ(platform::ReadFileBytes(path), c.bytes);
    } else {
      EXPECT_NE(error, 0u);
      EXPECT_EQ(platform::ReadFileBytes(path), kOld) << "the file was touched";
    }
    // Comparing the whole listing catches a leftover temporary file whatever its name.
    EXPECT_EQ(Joined(folder.Names()), c.saved || c.existing ? "shot.png" : "") << "a partial file was left";
  }
}

TEST(SaveBytesToFile, FolderThatCannotBeWrittenGivesTheSystemsError) {
  // Wine shows the Linux root as Z:, and nobody may make files in /sys.
  const std::string folder = "Z:\\sys";
  if (GetFileAttributesA(folder.c_str()) == INVALID_FILE_ATTRIBUTES) GTEST_SKIP() << "no " << folder << " here";
  const std::string path = folder + "\\probe-shot.png";
  const std::uint32_t error = platform::SaveBytesToFile(path, kNew);
  EXPECT_EQ(error, static_cast<std::uint32_t>(ERROR_ACCESS_DENIED)) << Utf8(platform::SystemErrorText(error));
  EXPECT_EQ(GetFileAttributesA(path.c_str()), INVALID_FILE_ATTRIBUTES);
}

TEST(SystemErrorText, TheSystemsWordsWithoutTheLineBreakOrTheCodeWhenItHasNone) {
  const std::string words = platform::SystemErrorText(ERROR_ACCESS_DENIED);
  // A code without words comes back as its number, so "5" here would mean that the lookup had
  // failed.
  EXPECT_NE(words, "5") << "the system has words for access denied";
  ASSERT_FALSE(words.empty());
  EXPECT_EQ(words.find_first_of("\r\n"), std::string::npos) << Utf8(words);
  EXPECT_NE(words.back(), ' ') << Utf8(words);
  // Windows reserves bit 29 for codes that applications define, so the system has no words for
  // this one and its unsigned decimal form is expected.
  EXPECT_EQ(platform::SystemErrorText(0x2000ABCDu), "536914893");
}

}  // namespace
