// Browser key presses as the characters the programs read, as in the window
// host: main-keyboard characters (letters keep their case), keypad digits
// whatever the Num Lock state, arrow keys as the keypad's 8, 2, 4 and 6.
#pragma once

#include <string>
#include <string_view>

namespace veld {

// The program key of a keydown event, from its `key` and `code` values, or
// "" when the press gives the programs nothing (the browser may have it).
std::string WebKey(std::string_view key, std::string_view code);

}  // namespace veld
