#pragma once
// ImageMagick's identify, run on the host from inside Wine, as a reader independent of Windows.
#include <optional>
#include <string>

namespace testing_support {

// The output of `identify -format FORMAT FILE` for a file given by its Windows path, or nothing
// when the host's programs cannot be reached (not under Wine) or identify gave no answer.
std::optional<std::string> IdentifyImage(const std::string& windowsPath, const std::string& format,
                                         int limitMilliseconds = 20000);

}  // namespace testing_support
