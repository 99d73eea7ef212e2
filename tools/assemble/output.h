// How the assemblers write what they built.
#pragma once

#include <string>
#include <string_view>

namespace veld {

// Makes `out` hold exactly `bytes`, written beside it as OUT.part and renamed
// over it, so a failed build never leaves a cut-off data file where the game
// reads it. On failure `out` is as it was and no working file is left.
bool WriteOutput(const std::string& out, std::string_view bytes);

}  // namespace veld
