// The catalogue of the machine's error messages (errors.h), open to the
// catalogue tests.
#pragma once

#include "platform/text_catalogue.h"

namespace veld {

enum class ErrorText { ArgumentOutOfRange, FileNotFound, DiskFull, EndOfFile, BadFileName, Count };

extern const Catalogue<ErrorText, static_cast<size_t>(ErrorText::Count)> kErrorCatalogue;

}  // namespace veld
