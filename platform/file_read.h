// Reading a whole file, with the system's reason when it cannot be read.
#pragma once

#include <filesystem>
#include <string>
#include <system_error>

namespace veld {

// Reads the regular file into `out`. False on failure, with the first error in
// `error`: no_such_file_or_directory for a file that is not there,
// is_a_directory or invalid_argument for something that is no regular file,
// otherwise the error the system gave.
bool LoadWholeFile(const std::filesystem::path& file, std::string& out, std::error_code& error);

}  // namespace veld
