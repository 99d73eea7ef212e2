// The field reader of sequential files: splits the bytes of a text file into
// number and text fields the way the machine's file input does.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace veld {

// A read position in the whole contents of a file.
struct FieldCursor {
  std::string_view bytes;
  size_t pos = 0;
};

// Next number field: leading blanks and line ends are skipped; the field ends
// at a comma, a blank or a line end, and that separator is consumed. Empty
// when the data is used up.
std::optional<double> NextNumberField(FieldCursor& cursor);

// Next text field: leading blanks and line ends are skipped; the field ends at
// a comma or a line end, or is enclosed in double quotes. The separator is
// consumed. Empty when the data is used up.
std::optional<std::string> NextTextField(FieldCursor& cursor);

// The decimal number at the start of text ("-12", "3.5", "1E3"); what follows
// it is ignored, and text with no number reads as 0.
double ParseDecimal(std::string_view text);

}  // namespace veld
