/*
 * Feeds short music texts to ParseMusicText and compares the queue entries that come out,
 * durations in play ticks and pitches in Hz, with hand-worked tables. A text goes in together with
 * a MusicState, which the parser reads for its defaults and updates as commands take effect. The
 * table cases go through Parse, which starts each text from a fresh state, so they don't depend on
 * one another. The later tests keep one state and one output across calls to pin down what carries
 * over, what is replaced and what remains after an error.
 */
#include "platform/music_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/errors.h"
#include "tests/support/fatal_error.h"

namespace veld {
namespace {

using Entries = std::vector<QueueEntry>;

QueueEntry Sound(uint32_t ticks, int frequency) { return {true, ticks, frequency}; }
QueueEntry Rest(uint32_t ticks) { return {true, ticks, 0}; }
// A tail and a rest are both silent, so the leading flag alone tells them apart. It is false here
// because a tail belongs to the note before it and isn't counted as an entry of its own.
QueueEntry Tail(uint32_t ticks) { return {false, ticks, 0}; }

// Returns only the entries; the state is discarded, and an error in the text leaves as an
// exception.
Entries Parse(std::string_view text) {
  MusicState state;
  ParsedMusic out;
  ParseMusicText(text, state, out);
  return out;
}

// The entries are the complete expected output in order, so an empty list means the text must
// queue nothing.
struct TextCase {
  const char* text;
  Entries entries;
};

class MusicTextEntries : public testing::TestWithParam<TextCase> {};

TEST_P(MusicTextEntries, ParsesToTheseQueueEntries) {
  EXPECT_EQ(Parse(GetParam().text), GetParam().entries) << GetParam().text;
}

// Start state: T120, L4, octave 4, normal articulation. A quarter note is
// 200 note ticks: 175 sounding + 25 silent = 262 + 37 play ticks.
INSTANTIATE_TEST_SUITE_P(
    Durations, MusicTextEntries,
    testing::Values(TextCase{"c", {Sound(262, 1046), Tail(37)}},
                    TextCase{"C", {Sound(262, 1046), Tail(37)}}, TextCase{"t255 mf p64", {Rest(7)}},
                    TextCase{"c8", {Sound(130, 1046), Tail(18)}},
                    TextCase{"c16 c", {Sound(64, 1046), Tail(9), Sound(262, 1046), Tail(37)}},
                    TextCase{"l8 c", {Sound(130, 1046), Tail(18)}},
                    TextCase{"t32 l1 c", {Sound(3937, 1046), Tail(562)}},
                    // dots: 200 + 100, then + 50
                    TextCase{"c4.", {Sound(393, 1046), Tail(55)}},
                    TextCase{"c..", {Sound(459, 1046), Tail(64)}}, TextCase{"p4...", {Rest(562)}},
                    // 5 + 2 + 1 + 0: a dot after the halves reach 0 adds nothing
                    TextCase{"t255 p64....", {Rest(12)}}, TextCase{"ml c", {Sound(300, 1046)}},
                    TextCase{"ms c", {Sound(225, 1046), Tail(75)}},
                    TextCase{"mn ms mn c", {Sound(262, 1046), Tail(37)}},
                    // quarter rest; P alone is a rest of the default length
                    TextCase{"p4", {Rest(300)}}, TextCase{"l8 p", {Rest(150)}}, TextCase{"p0", {}},
                    TextCase{"p0.", {}},
                    // N: 0 is a rest of the default length, 1..84 notes from o0 C
                    TextCase{"n0", {Rest(300)}}, TextCase{"n1", {Sound(262, 65), Tail(37)}},
                    TextCase{"n46", {Sound(262, 880), Tail(37)}},
                    TextCase{"n84", {Sound(262, 7902), Tail(37)}},
                    TextCase{"ml l64 t255 n1", {Sound(7, 65)}},
                    // blanks count for nothing, even inside a number
                    TextCase{" o 2 a 1 6 ", {Sound(64, 440), Tail(9)}}, TextCase{"", {}},
                    TextCase{"t180 o3 l16 mb", {}}));

// Legato gives each note a single entry of 300 ticks with no tail, which leaves the frequency as
// the only thing that varies. In the last case > goes from octave 3 to 4, giving 4186 / 4 =
// 1046.5, so 1046; two < then reach octave 2, giving 4186 / 16 = 261.6, so 262.
INSTANTIATE_TEST_SUITE_P(
    Pitches, MusicTextEntries,
    testing::Values(TextCase{"ml o2a", {Sound(300, 440)}}, TextCase{"ml o0c", {Sound(300, 65)}},
                    TextCase{"ml o0a", {Sound(300, 110)}}, TextCase{"ml O6B", {Sound(300, 7902)}},
                    TextCase{"ml c# c+ d-", {Sound(300, 1109), Sound(300, 1109), Sound(300, 1109)}},
                    // 4978 / 4 = 1244.5 goes to the even neighbour
                    TextCase{"ml d# e-", {Sound(300, 1244), Sound(300, 1244)}},
                    TextCase{
                        "ml b- a+ f# g-",
                        {Sound(300, 1865), Sound(300, 1865), Sound(300, 1480), Sound(300, 1480)}},
                    // octave steps stop at 0 and 6
                    TextCase{"ml o6 > c", {Sound(300, 4186)}},
                    TextCase{"ml o0 << c", {Sound(300, 65)}},
                    TextCase{"ml o3 > c < < c", {Sound(300, 1046), Sound(300, 262)}}));

TEST(MusicText, NoteFrequencyDividesOctaveSixRoundingHalvesToEven) {
  const int six[12] = {4186, 4435, 4699, 4978, 5274, 5588, 5920, 6272, 6645, 7040, 7459, 7902};
  for (int pitch = 0; pitch < 12; ++pitch) EXPECT_EQ(NoteFrequency(6, pitch), six[pitch]);
  // Each octave below 6 halves the frequency once more. The exact halves fall both ways: 4435 / 2
  // = 2217.5 goes up to 2218, while 4186 / 4 = 1046.5 goes down to 1046, so neither truncating nor
  // rounding halves up would pass.
  struct {
    int octave, pitch, hz;
  } cases[] = {{2, 9, 440},  {0, 0, 65},   {0, 9, 110},  {5, 1, 2218},
               {4, 1, 1109}, {4, 0, 1046}, {0, 11, 123}, {3, 3, 622}};
  for (auto c : cases)
    EXPECT_EQ(NoteFrequency(c.octave, c.pitch), c.hz) << c.octave << "/" << c.pitch;
}

TEST(MusicText, StateChangesLastBeyondTheText) {
  MusicState state;
  ParsedMusic out;
  ParseMusicText("t200 l16 o2 ms mb", state, out);
  EXPECT_EQ(state.tempo, 200);
  EXPECT_EQ(state.length, 16);
  EXPECT_EQ(state.octave, 2);
  EXPECT_EQ(state.articulation, Articulation::Staccato);
  EXPECT_FALSE(state.foreground);
  // Only articulation and foreground change here; tempo, length and octave must survive for the
  // note parsed next.
  ParseMusicText("ML MF", state, out);
  EXPECT_EQ(state.articulation, Articulation::Legato);
  EXPECT_TRUE(state.foreground);
  // The next text starts from that state: 96000 / (200 * 16) = 30 note ticks.
  ParseMusicText("a", state, out);
  // Legato is still in force, so the 30 note ticks become one entry of 30 x 1.5 = 45 play ticks
  // without a tail, and octave 2 makes the A 440 Hz.
  EXPECT_EQ(out, (Entries{Sound(45, 440)}));
}

// The first text leaves six entries, three notes with their tails, so anything kept from it would
// show beside the single legato note.
TEST(MusicText, OutputIsReplacedNotAppended) {
  MusicState state;
  ParsedMusic out;
  ParseMusicText("cde", state, out);
  ParseMusicText("ml c", state, out);
  EXPECT_EQ(out, (Entries{Sound(300, 1046)}));
}

class MusicTextErrors : public testing::TestWithParam<const char*> {};

TEST_P(MusicTextErrors, IsArgumentError) {
  MusicState state;
  ParsedMusic out;
  EXPECT_EQ(test::ErrorOf([&] { ParseMusicText(GetParam(), state, out); }), 5) << GetParam();
}

// A valid start doesn't save a text: "c4 ;" fails on its last character. Zero is refused as a note
// length although "p0" is accepted, and dots are refused after L and N numbers. The eleven-digit
// tempo doesn't fit in 32 bits and must still be reported as out of range.
INSTANTIATE_TEST_SUITE_P(BadText, MusicTextErrors,
                         testing::Values(
                             // accidentals that leave the octave
                             "c-", "e+", "e#", "f-", "b+", "b#", "B#",
                             // values out of range
                             "o7", "l0", "l65", "t31", "t256", "n85", "c0", "c65", "p65",
                             "t99999999999",
                             // required numbers missing
                             "o", "l", "t", "n", "o c",
                             // unknown commands and stray characters
                             "m", "mx", "x", "h", "r4", "!", "4", ".", "l4.", "n1.", "c4 ;",
                             "\x82\xa0"));

TEST(MusicText, ErrorLeavesStateAsFarAsRead) {
  MusicState state;
  ParsedMusic out;
  // Commands take effect one by one as they are read: tempo and octave are already stored when x
  // throws, and o5 is not reached, so the octave stays 2.
  EXPECT_THROW(ParseMusicText("t200 o2 x o5", state, out), FatalError);
  EXPECT_EQ(state.tempo, 200);
  EXPECT_EQ(state.octave, 2);
}

}  // namespace
}  // namespace veld
