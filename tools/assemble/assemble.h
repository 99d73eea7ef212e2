// The two assemblers of veld-assemble. Each returns a process exit status and
// writes the output only when every source is valid.
#pragma once

#include <string>
#include <vector>

namespace veld {

int AssembleSprites(const std::string& out, const std::vector<std::string>& sources);
int AssembleTunes(const std::string& out, const std::vector<std::string>& sources);

}  // namespace veld
