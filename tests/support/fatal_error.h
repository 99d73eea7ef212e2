// Runs a piece of test code and tells which fatal machine error it ended in.
#pragma once

#include "platform/errors.h"

namespace veld::test {

// The code of the FatalError that f throws, or 0 when it returns normally.
template <typename F>
int ErrorOf(F f) {
  try {
    f();
  } catch (const FatalError& e) {
    return e.code;
  }
  return 0;
}

}  // namespace veld::test
