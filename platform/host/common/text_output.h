// The text layer written out as UTF-8 lines, as the hosts leave it to the
// user (standard output, veld-run's text file).
#pragma once

#include <string>
#include <vector>

namespace veld {

class Screen;

// All 25 rows, each cell as its character: a full-width character once for
// its two cells, blank cells as spaces.
std::vector<std::string> TextLayerLines(const Screen& screen);

// Only the rows that show something, trailing blanks trimmed.
std::vector<std::string> TextLayerOutput(const Screen& screen);

}  // namespace veld
