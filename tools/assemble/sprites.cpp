// veld-assemble sprites: turns the readable sprite pictures, one per image of
// VELDRAKE.DAT (kSprites in game/core/sprite_file.h), into that file.
//
// A source is named NNN-short-name.txt (NNN = image number 001..kSprites). Its
// first line is the header "# NNN ..." naming the same number; further lines
// starting with '#' and blank lines are comments. The picture is exactly 16
// rows of 9 characters, top row first: '.' is transparent, 1-9 and A-F are
// palette indices. The output holds one line per image, image 1 first, of
// 144 upper-case hexadecimal digits (top row first, '.' as 0), each ended by
// CR LF.
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "game/core/sprite_file.h"
#include "tools/assemble/assemble.h"
#include "tools/assemble/output.h"

namespace veld {
namespace {

constexpr int kImageCount = kSprites;
constexpr int kRows = kSpriteRows;
constexpr int kColumns = kSpriteColumns;

// Thrown with "FILE:LINE: what" (or "FILE: what") for the first fault found.
struct SourceError {
  std::string text;
};

[[noreturn]] void Fail(const std::string& file, int line, const std::string& what) {
  std::string where = file;
  if (line > 0) where += ":" + std::to_string(line);
  throw SourceError{where + ": " + what};
}

// The image number from a file name "NNN-...txt", or none.
std::optional<int> NumberFromName(const std::string& path) {
  std::string name = std::filesystem::path(path).filename().string();
  if (name.size() < 4 || name[3] != '-') return std::nullopt;
  int number = 0;
  for (int i = 0; i < 3; ++i) {
    if (name[i] < '0' || name[i] > '9') return std::nullopt;
    number = number * 10 + (name[i] - '0');
  }
  return number;
}

bool IsPictureCharacter(char c) {
  return c == '.' || (c >= '1' && c <= '9') || (c >= 'A' && c <= 'F');
}

std::string CheckedRow(const std::string& file, int line, const std::string& text) {
  if (static_cast<int>(text.size()) != kColumns) {
    Fail(file, line,
         "a picture row must be " + std::to_string(kColumns) + " characters, not " +
             std::to_string(text.size()));
  }
  for (char c : text) {
    if (!IsPictureCharacter(c)) {
      Fail(file, line, std::string("'") + c + "' is not '.', 1-9 or A-F");
    }
  }
  return text;
}

void CheckHeader(const std::string& file, const std::string& text, int number) {
  char expected[8];
  std::snprintf(expected, sizeof expected, "# %03d ", number);
  if (text.rfind(expected, 0) != 0) {
    Fail(file, 1, std::string("the first line must be the header \"") + expected + "...\"");
  }
}

// Reads one source and returns its picture as 144 digits, top row first.
std::string ReadPicture(const std::string& file, int number) {
  std::ifstream in(file, std::ios::binary);
  if (!in) Fail(file, 0, "cannot be read");
  std::string digits;
  std::string text;
  int line = 0;
  int rows = 0;
  while (std::getline(in, text)) {
    ++line;
    if (!text.empty() && text.back() == '\r') text.pop_back();
    if (line == 1) {
      CheckHeader(file, text, number);
      continue;
    }
    if (text.empty() || text[0] == '#') continue;
    if (++rows > kRows) Fail(file, line, "more than " + std::to_string(kRows) + " picture rows");
    for (char c : CheckedRow(file, line, text)) digits += c == '.' ? '0' : c;
  }
  if (line == 0) Fail(file, 0, "is empty");
  if (rows < kRows) {
    Fail(file, line,
         "only " + std::to_string(rows) + " picture rows, " + std::to_string(kRows) + " needed");
  }
  return digits;
}

// Orders the sources by image number, checking each number occurs once.
std::array<std::string, kImageCount + 1> SourcesByNumber(const std::vector<std::string>& sources) {
  std::array<std::string, kImageCount + 1> byNumber;
  for (const std::string& file : sources) {
    std::optional<int> number = NumberFromName(file);
    if (!number) Fail(file, 0, "the file name must start with the image number, as 001-name.txt");
    if (*number < 1 || *number > kImageCount) {
      Fail(file, 0,
           "image number " + std::to_string(*number) + " is outside 1.." +
               std::to_string(kImageCount));
    }
    if (!byNumber[*number].empty()) {
      Fail(file, 0, "image " + std::to_string(*number) + " is also given by " + byNumber[*number]);
    }
    byNumber[*number] = file;
  }
  for (int n = 1; n <= kImageCount; ++n) {
    if (byNumber[n].empty()) Fail("sprites", 0, "no source for image " + std::to_string(n));
  }
  return byNumber;
}

std::string AssembleAll(const std::vector<std::string>& sources) {
  std::array<std::string, kImageCount + 1> byNumber = SourcesByNumber(sources);
  std::string data;
  for (int n = 1; n <= kImageCount; ++n) data += ReadPicture(byNumber[n], n) + "\r\n";
  return data;
}

}  // namespace

int AssembleSprites(const std::string& out, const std::vector<std::string>& sources) {
  std::string data;
  try {
    data = AssembleAll(sources);
  } catch (const SourceError& error) {
    std::fprintf(stderr, "veld-assemble sprites: %s\n", error.text.c_str());
    return 1;
  }
  if (!WriteOutput(out, data)) {
    std::fprintf(stderr, "veld-assemble sprites: cannot write %s\n", out.c_str());
    return 1;
  }
  return 0;
}

}  // namespace veld
