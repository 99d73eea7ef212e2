#include "platform/music_text.h"

#include <array>
#include <stdexcept>

#include "platform/errors.h"

// What a missing number means: a note or a rest without a length takes the
// default length (P alone is a rest of the default length); N, O, L and T
// need their number, so "o", "l", "t" or "n" alone are errors. Blanks are
// ignored everywhere, even between a command and its number.

namespace veld {
namespace {

// Octave 6 in Hz, C..B (equal temperament, A = 7040 Hz).
constexpr std::array<int, 12> kOctaveSix = {4186, 4435, 4699, 4978, 5274, 5588,
                                            5920, 6272, 6645, 7040, 7459, 7902};
// Pitch of the letters A..G.
constexpr std::array<int, 7> kLetterPitch = {9, 11, 0, 2, 4, 5, 7};
// Larger than any value the language accepts; numbers stop growing here.
constexpr int kNumberCap = 1'000'000;
constexpr int kEnd = -1;

// Walks the text one command character at a time, skipping blanks and
// folding letters to upper case.
class Reader {
 public:
  explicit Reader(std::string_view text) : text_(text) {}

  int Peek() {
    while (pos_ < text_.size() && (text_[pos_] == ' ' || text_[pos_] == '\t')) ++pos_;
    if (pos_ == text_.size()) return kEnd;
    auto c = static_cast<unsigned char>(text_[pos_]);
    return c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c;
  }
  int Next() {
    int c = Peek();
    if (c != kEnd) ++pos_;
    return c;
  }
  bool Accept(int c) {
    if (Peek() != c) return false;
    ++pos_;
    return true;
  }
  // A decimal number, or -1 when none follows.
  int Number() {
    if (!IsDigit(Peek())) return -1;
    int value = 0;
    while (IsDigit(Peek())) {
      value = value * 10 + (Next() - '0');
      if (value > kNumberCap) value = kNumberCap;
    }
    return value;
  }
  int RequiredNumber(int low, int high) {
    int value = Number();
    if (value < low || value > high) ThrowArgumentError();
    return value;
  }
  int Dots() {
    int dots = 0;
    while (Accept('.')) ++dots;
    return dots;
  }

 private:
  static bool IsDigit(int c) { return c >= '0' && c <= '9'; }
  std::string_view text_;
  size_t pos_ = 0;
};

// Note ticks (1/400 s) of length n at tempo T, with dots.
uint32_t NoteTicks(int tempo, int length, int dots) {
  uint32_t base = static_cast<uint32_t>(96000 / (tempo * length));
  uint32_t total = base;
  for (uint32_t add = base / 2; dots > 0 && add > 0; --dots, add /= 2) total += add;
  return total;
}

void AppendRest(uint32_t ticks, ParsedMusic& out) { out.push_back({true, PlayTicksOf(ticks), 0}); }

void AppendNote(uint32_t ticks, int frequency, Articulation articulation, ParsedMusic& out) {
  uint32_t sounding = ticks;
  uint32_t tail = 0;
  if (articulation == Articulation::Normal) {
    sounding = ticks * 7 / 8;
    tail = ticks / 8;
  } else if (articulation == Articulation::Staccato) {
    sounding = ticks * 3 / 4;
    tail = ticks / 4;
  }
  if (sounding == 0) sounding = 1;
  out.push_back({true, PlayTicksOf(sounding), frequency});
  if (tail != 0) out.push_back({false, PlayTicksOf(tail), 0});
}

// Pitch of a letter with its accidental; the accidentals that would leave
// the octave (C-, E+, F-, B+) are errors.
int LetterPitch(int letter, Reader& in) {
  int pitch = kLetterPitch[letter - 'A'];
  if (in.Accept('#') || in.Accept('+')) {
    if (letter == 'E' || letter == 'B') ThrowArgumentError();
    return pitch + 1;
  }
  if (in.Accept('-')) {
    if (letter == 'C' || letter == 'F') ThrowArgumentError();
    return pitch - 1;
  }
  return pitch;
}

void ParseLetterNote(int letter, Reader& in, MusicState& state, ParsedMusic& out) {
  int pitch = LetterPitch(letter, in);
  int length = in.Number();
  if (length == -1) {
    length = state.length;
  } else if (length < 1 || length > 64) {
    ThrowArgumentError();
  }
  int dots = in.Dots();
  AppendNote(NoteTicks(state.tempo, length, dots), NoteFrequency(state.octave, pitch),
             state.articulation, out);
}

void ParseNoteNumber(Reader& in, MusicState& state, ParsedMusic& out) {
  int n = in.RequiredNumber(0, 84);
  uint32_t ticks = NoteTicks(state.tempo, state.length, 0);
  if (n == 0) {
    AppendRest(ticks, out);
  } else {
    AppendNote(ticks, NoteFrequency((n - 1) / 12, (n - 1) % 12), state.articulation, out);
  }
}

void ParseRest(Reader& in, MusicState& state, ParsedMusic& out) {
  int length = in.Number();
  if (length == -1) length = state.length;
  if (length > 64) ThrowArgumentError();
  int dots = in.Dots();
  if (length == 0) return;  // a rest of length 0 is ignored
  AppendRest(NoteTicks(state.tempo, length, dots), out);
}

void ParseMode(Reader& in, MusicState& state) {
  switch (in.Next()) {
    case 'N': state.articulation = Articulation::Normal; break;
    case 'L': state.articulation = Articulation::Legato; break;
    case 'S': state.articulation = Articulation::Staccato; break;
    case 'F': state.foreground = true; break;
    case 'B': state.foreground = false; break;
    default: ThrowArgumentError();
  }
}

void ParseCommand(int c, Reader& in, MusicState& state, ParsedMusic& out) {
  if (c >= 'A' && c <= 'G') return ParseLetterNote(c, in, state, out);
  switch (c) {
    case 'N': return ParseNoteNumber(in, state, out);
    case 'P': return ParseRest(in, state, out);
    case 'O': state.octave = in.RequiredNumber(0, 6); return;
    case '<':
      if (state.octave > 0) --state.octave;
      return;
    case '>':
      if (state.octave < 6) ++state.octave;
      return;
    case 'L': state.length = in.RequiredNumber(1, 64); return;
    case 'T': state.tempo = in.RequiredNumber(32, 255); return;
    case 'M': return ParseMode(in, state);
    default: ThrowArgumentError();
  }
}

}  // namespace

void ParseMusicText(std::string_view text, MusicState& state, ParsedMusic& out) {
  out.clear();
  Reader in(text);
  for (int c = in.Next(); c != kEnd; c = in.Next()) ParseCommand(c, in, state, out);
}

int NoteFrequency(int octave, int pitch) {
  if (octave < 0 || octave > 6) throw std::out_of_range("octave");
  int value = kOctaveSix.at(pitch);
  int shift = 6 - octave;
  if (shift == 0) return value;
  // Divide by 2^shift, rounding to nearest with halves to even.
  int quotient = value >> shift;
  int rest = value & ((1 << shift) - 1);
  int half = 1 << (shift - 1);
  if (rest > half || (rest == half && (quotient & 1))) ++quotient;
  return quotient;
}

}  // namespace veld
