// Replacing a file as one step: the new contents go to a temporary file in the
// same folder, which is flushed to disk and renamed over the old file, so a
// crash or a full disk never leaves a truncated file behind.
#pragma once

#include <filesystem>
#include <functional>
#include <string_view>

namespace veld {

// Returns false when the file could not be replaced; the old file is then
// untouched and no temporary file is left. Temporary files that a crashed
// process left beside the target are removed.
bool ReplaceFile(const std::filesystem::path& target, std::string_view contents);

// The steps of a replacement, in order.
enum class ReplaceStep { Create, Write, Sync, Rename };

// A seam for tests of failing disks: when set, it is asked before each step
// and returns 0 to let the step run, or an errno value to make the step fail
// with that error. An empty function removes it.
using ReplaceFault = std::function<int(ReplaceStep)>;
void SetReplaceFault(ReplaceFault fault);

}  // namespace veld
