// The shipped data files (sprites, music, pictures, the default settings)
// compiled into the core, so the core alone plays: it fills the frontend's
// save folder from them as an installed copy fills the user's folder.
#pragma once

#include <span>
#include <string_view>

namespace veld {

struct ShippedFile {
  std::string_view name;   // as the programs open it, VELDRAKE.DAT
  std::string_view bytes;  // the whole file
};

std::span<const ShippedFile> ShippedFiles();

}  // namespace veld
