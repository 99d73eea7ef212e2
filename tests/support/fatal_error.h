// Runs a piece of test code and tells which fatal machine error it ended in.
#pragma once

#include <string>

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

// The line standard error gets for the FatalError that f throws, or "" when
// it returns normally.
template <typename F>
std::string ReportOf(F f) {
  try {
    f();
  } catch (const FatalError& e) {
    return ErrorReport(e);
  }
  return {};
}

}  // namespace veld::test
