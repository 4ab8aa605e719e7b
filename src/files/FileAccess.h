#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace talewright {

// The whole content of a file; throws QuestError "Cannot open file ..." when it cannot be read.
std::string ReadWholeFile(const std::filesystem::path& path);

// Replaces the file with content so that a failure at any point leaves the old file as it was:
// the content goes to a temporary file beside it, which is renamed over the old one.
// Throws QuestError "Cannot create file ..." or "Cannot write file ...".
void WriteFileAtomically(const std::filesystem::path& path, std::string_view content);

// "<what> file "<full path>". <system reason without its own final full stop>"
std::string FileFailureMessage(std::string_view what, const std::filesystem::path& path, int errorNumber);

} // namespace talewright
