#pragma once
// ImageMagick's identify, run on the host from inside Wine, as a reader independent of Windows.
#include <optional>
#include <string>

namespace testing_support {

// The output of `identify -format FORMAT FILE` for a file given by its Windows path, or nothing
// when the host's programs cannot be reached (not under Wine) or identify gave no answer.
std::optional<std::string> IdentifyImage(const std::string& windowsPath, const std::string& format,
                                         int limitMilliseconds = 20000);

// Runs `convert SOURCE ARGUMENTS FORMAT:TARGET` on the host (ImageMagick), the files given by their
// Windows paths. Answers convert's messages ("" when it said nothing), or nothing when it could
// not be run.
std::optional<std::string> ConvertImage(const std::string& sourceWindowsPath, const std::string& arguments,
                                        const std::string& format, const std::string& targetWindowsPath,
                                        int limitMilliseconds = 20000);

}  // namespace testing_support
