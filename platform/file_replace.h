// Replacing a file as one step: the new contents go to a temporary file in the
// same folder, which is flushed to disk and renamed over the old file, so a
// crash or a full disk never leaves a truncated file behind.
#pragma once

#include <filesystem>
#include <string_view>

namespace veld {

// Returns false when the file could not be replaced; the old file is then
// untouched and no temporary file is left.
bool ReplaceFile(const std::filesystem::path& target, std::string_view contents);

}  // namespace veld
