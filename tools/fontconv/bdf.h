// Reading a BDF bitmap font into fixed text cells. Each glyph is placed in a
// cell of the given width and 16 rows with the font's baseline at its ascent,
// honouring the glyph's own bounding box and offsets; pixels outside the
// cell are dropped.
#pragma once

#include <array>
#include <cstdint>
#include <istream>
#include <map>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace veld::bdf {

constexpr int kCellHeight = 16;

// One cell: row 0 at the top, bit 15 is the leftmost pixel.
using Cell = std::array<uint16_t, kCellHeight>;

// Glyphs by their BDF encoding.
using Glyphs = std::map<int, Cell>;

// Thrown for a malformed font; what() names the line.
struct BadFont : std::runtime_error {
  using std::runtime_error::runtime_error;
};

namespace detail {

struct Box {
  int w = 0, h = 0, x = 0, y = 0;
};

class Reader {
 public:
  Reader(std::istream& in, int cell_width) : in_(in), cell_width_(cell_width) {}

  Glyphs Read() {
    std::string word;
    while (Next(&word)) {
      if (word == "FONTBOUNDINGBOX") {
        font_box_ = ReadBox();
      } else if (word == "FONT_ASCENT") {
        ascent_ = ReadInt();
      } else if (word == "STARTCHAR") {
        ReadChar();
      }
    }
    return std::move(glyphs_);
  }

 private:
  [[noreturn]] void Fail(const std::string& what) const {
    throw BadFont("line " + std::to_string(line_no_) + ": " + what);
  }

  // Reads the next line; *word is its first word.
  bool Next(std::string* word) {
    if (!std::getline(in_, line_)) return false;
    ++line_no_;
    if (!line_.empty() && line_.back() == '\r') line_.pop_back();
    fields_.clear();
    fields_.str(line_);
    *word = "";
    fields_ >> *word;
    return true;
  }

  int ReadInt() {
    long v = 0;
    if (!(fields_ >> v) || v < -100000 || v > 100000) Fail("expected a number");
    return static_cast<int>(v);
  }

  Box ReadBox() {
    Box b;
    b.w = ReadInt();
    b.h = ReadInt();
    b.x = ReadInt();
    b.y = ReadInt();
    if (b.w < 0 || b.h < 0 || b.w > 256 || b.h > 256) Fail("bad bounding box");
    return b;
  }

  int Ascent() const {
    if (ascent_) return *ascent_;
    if (font_box_) return font_box_->h + font_box_->y;
    Fail("no FONT_ASCENT or FONTBOUNDINGBOX before the first glyph");
  }

  void ReadChar() {
    std::optional<int> encoding;
    std::optional<Box> box = font_box_;
    std::string word;
    while (Next(&word)) {
      if (word == "ENCODING") {
        encoding = ReadInt();
      } else if (word == "BBX") {
        box = ReadBox();
      } else if (word == "BITMAP") {
        if (!encoding) Fail("BITMAP before ENCODING");
        if (!box) Fail("BITMAP without a bounding box");
        Cell cell = ReadBitmap(*box);
        ExpectEndChar();
        // Encoding -1 marks a glyph outside the font's code set.
        if (*encoding >= 0) glyphs_[*encoding] = cell;
        return;
      } else if (word == "ENDCHAR") {
        Fail("glyph without BITMAP");
      }
    }
    Fail("font ends inside a glyph");
  }

  void ExpectEndChar() {
    std::string word;
    if (!Next(&word) || word != "ENDCHAR") Fail("expected ENDCHAR");
  }

  Cell ReadBitmap(const Box& box) {
    Cell cell{};
    const int top = Ascent() - (box.y + box.h);
    const size_t digits = static_cast<size_t>((box.w + 7) / 8) * 2;
    std::string word;
    for (int i = 0; i < box.h; ++i) {
      if (!Next(&word)) Fail("font ends inside a bitmap");
      if (word.size() < digits) Fail("bitmap row too short");
      const int y = top + i;
      if (y < 0 || y >= kCellHeight) continue;
      for (int j = 0; j < box.w; ++j) {
        if (Bit(word, j) && box.x + j >= 0 && box.x + j < cell_width_) {
          cell[y] = static_cast<uint16_t>(cell[y] | (0x8000u >> (box.x + j)));
        }
      }
    }
    return cell;
  }

  // Pixel j of a row of hex digits, most significant bit first.
  bool Bit(const std::string& row, int j) const {
    const char c = row[static_cast<size_t>(j / 4)];
    int v;
    if (c >= '0' && c <= '9') {
      v = c - '0';
    } else if (c >= 'A' && c <= 'F') {
      v = c - 'A' + 10;
    } else if (c >= 'a' && c <= 'f') {
      v = c - 'a' + 10;
    } else {
      Fail("bad hex digit in bitmap");
    }
    return (v >> (3 - j % 4)) & 1;
  }

  std::istream& in_;
  const int cell_width_;
  std::string line_;
  std::istringstream fields_;
  int line_no_ = 0;
  std::optional<Box> font_box_;
  std::optional<int> ascent_;
  Glyphs glyphs_;
};

}  // namespace detail

// Reads every glyph of a BDF font into cells cell_width (1..16) pixels wide.
inline Glyphs ReadFont(std::istream& in, int cell_width) {
  return detail::Reader(in, cell_width).Read();
}

}  // namespace veld::bdf
