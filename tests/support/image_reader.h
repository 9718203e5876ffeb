#pragma once
// ImageMagick (identify, convert), run on the host from inside Wine, as a reader independent of Windows.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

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

struct HostImage {
  int width = 0, height = 0;
  std::vector<std::uint32_t> pixels;  // 0x00RRGGBB, top row first

  std::uint32_t At(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

// The pixels of an image file as ImageMagick on the host decodes them; nothing when the host's
// programs cannot be reached or cannot read the file.
std::optional<HostImage> ReadImageOnHost(const std::string& windowsPath, int limitMilliseconds = 20000);

}  // namespace testing_support
