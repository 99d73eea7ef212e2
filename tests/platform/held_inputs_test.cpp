// A game controller's events and keys held by an id as keys: which input
// gives which key, the stick's dead zone, and the repeat of a held input.
#include "platform/host/common/held_inputs.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace veld {
namespace {

using std::chrono::milliseconds;

// One step of a script: at `ms`, an input (or none), then a repeat check.
struct Step {
  // Wait brings no input: it only moves the time on, so that the repeat check can run.
  enum Kind { Down, Up, Axis, KeyDown, KeyUp, Wait } kind;
  // Time since the script's start, not since the step before, so the steps must be listed in
  // rising order.
  int ms;
  int input = 0;  // button, axis or held key's id
  int value = 0;  // axis value
  // Set for KeyDown alone; a release goes by the id.
  const char* key = "";
};
Step Down(int ms, int button) { return {Step::Down, ms, button}; }
Step Up(int ms, int button) { return {Step::Up, ms, button}; }
Step Move(int ms, int axis, int value) { return {Step::Axis, ms, axis, value}; }
// The 0 fills value, which stands before key in the struct and has no use here.
Step KeyDown(int ms, int id, const char* key) { return {Step::KeyDown, ms, id, 0, key}; }
Step KeyUp(int ms, int id) { return {Step::KeyUp, ms, id}; }
Step Wait(int ms) { return {Step::Wait, ms}; }

struct Script {
  const char* what;
  std::vector<Step> steps;
  // Presses and repeats are joined without a mark between them, so a script's timing shows only in
  // how many keys there are and in their order.
  std::string keys;  // all keys delivered, in order
};

// What the host would deliver: the event's own key, then a repeat if due.
std::string Play(const std::vector<Step>& steps) {
  // A fresh object for each script, so nothing held at the end of one reaches the next.
  HeldInputs pad;
  std::string keys;
  for (const Step& s : steps) {
    HeldInputs::Time now = milliseconds(s.ms);
    if (s.kind == Step::Down) keys += pad.Button(static_cast<PadButton>(s.input), true, now);
    if (s.kind == Step::Up) keys += pad.Button(static_cast<PadButton>(s.input), false, now);
    if (s.kind == Step::Axis) keys += pad.Axis(static_cast<PadAxis>(s.input), s.value, now);
    if (s.kind == Step::KeyDown) keys += pad.Key(s.input, s.key, true, now);
    // The key's text is left empty on release: the id alone says which held key is let go.
    if (s.kind == Step::KeyUp) keys += pad.Key(s.input, "", false, now);
    // Checked after every step, not just after Wait, so a press or a release that wrongly made a
    // repeat due at once would show as an extra key. One call gives one repeat at most: after a
    // stall from 0 to 3000 ms a single 6 comes, and the next at 3033, not the whole backlog.
    keys += pad.Repeat(now);
  }
  return keys;
}

class HeldInputsTest : public ::testing::TestWithParam<Script> {};

TEST_P(HeldInputsTest, DeliversTheKeysOfAHeldKey) {
  // The script's description is printed because the test's own name holds only its index, such as
  // Case3.
  EXPECT_EQ(Play(GetParam().steps), GetParam().keys) << GetParam().what;
}

// Steps carry plain ints, since one field serves buttons, axes and ids; Play casts them back to
// the enum.
constexpr int B(PadButton b) { return static_cast<int>(b); }
// The directions give 8, 2, 4 and 6. While L2 is held, up, right, down, left and A give 1 to 5
// instead, and while R2 is held 6, 7, 8, 9 and 0; those digits do not repeat.
constexpr int kUp = B(PadButton::Up);
constexpr int kDown = B(PadButton::Down);
constexpr int kLeft = B(PadButton::Left);
constexpr int kRight = B(PadButton::Right);
constexpr int kA = B(PadButton::A);
// The stick takes hold and lets go at different values: from rest 8000 gives nothing and 8300
// gives a key, but once held 8100 keeps it and 6000 drops it. With a single threshold the scripts'
// small moves round the edge would give a key each time.
constexpr int kX = static_cast<int>(PadAxis::LeftX);
// Negative is up, so -kFull on this axis gives 8. When both axes are out the larger one wins: X at
// 20000 gives 6, Y at 30000 turns that into 2, and Y back at 0 gives 6 again.
constexpr int kY = static_cast<int>(PadAxis::LeftY);
constexpr int kOtherAxis = static_cast<int>(PadAxis::Other);
// The largest signed 16-bit value, taken as an axis pushed all the way.
constexpr int kFull = 32767;

// The times sit on both sides of a 500 ms delay and a 33 ms interval: up pressed at 0 gives
// nothing at 499, a key at 500, nothing at 532, and keys at 533 and 566. When the newest input is
// let go, the one before resumes after one interval, not a new delay: A released at 610 brings
// up's 8 at 643. Changing either constant means reworking these numbers.
INSTANTIATE_TEST_SUITE_P(
    Scripts, HeldInputsTest,
    ::testing::Values(
        Script{"each input's key on its press, none on release",
               {Down(0, kUp), Up(10, kUp), Down(20, kDown), Up(30, kDown), Down(40, kLeft),
                Up(50, kLeft), Down(60, kRight), Up(70, kRight), Down(80, kA), Up(90, kA),
                Down(100, B(PadButton::Start)), Up(110, B(PadButton::Start)),
                Down(120, B(PadButton::Back)), Up(130, B(PadButton::Back))},
               "8246 ps"},
        Script{"the sidesteps, the answers, the stop and the end on their presses",
               {Down(0, B(PadButton::L)), Up(10, B(PadButton::L)), Down(20, B(PadButton::R)),
                Up(30, B(PadButton::R)), Down(40, B(PadButton::B)), Down(50, B(PadButton::X)),
                Down(60, B(PadButton::L3)), Down(70, B(PadButton::R3))},
               "13ny5e"},
        Script{"buttons without a key give none",
               {Down(0, B(PadButton::Y)), Down(1, B(PadButton::L2)), Up(2, B(PadButton::L2)),
                Move(4, kOtherAxis, kFull), Wait(2000)},
               ""},
        Script{"L2 or R2 held turns the d-pad and A into digits, once per press",
               {Down(0, B(PadButton::L2)), Down(1, kUp), Up(2, kUp), Down(3, kRight),
                Down(4, kDown), Down(5, kLeft), Down(6, kA), Wait(2000), Up(2001, B(PadButton::L2)),
                Down(2002, B(PadButton::R2)), Down(2003, kUp), Down(2004, kRight),
                Down(2005, kDown), Down(2006, kLeft), Down(2007, kA), Up(2008, B(PadButton::R2)),
                Up(2009, kUp), Down(2010, kUp)},
               "12345678908"},
        Script{"a trigger pressed past a quarter holds like L2 or R2",
               {Move(0, static_cast<int>(PadAxis::RightTrigger), kFull), Down(1, kA),
                Move(2, static_cast<int>(PadAxis::RightTrigger), 0), Down(3, kUp)},
               "08"},
        Script{"a held sidestep repeats like a held key; B and X do not",
               {Down(0, B(PadButton::R)), Wait(500), Up(510, B(PadButton::R)),
                Down(600, B(PadButton::X)), Wait(1200), Wait(1300)},
               "33y"},
        Script{"a held direction repeats after the delay at the interval, until released",
               {Down(0, kUp), Wait(499), Wait(500), Wait(532), Wait(533), Wait(566), Up(570, kUp),
                Wait(2000)},
               "8888"},
        Script{"a held fire button repeats; Start and Back do not",
               {Down(0, kA), Wait(500), Up(510, kA), Down(600, B(PadButton::Start)), Wait(1200),
                Wait(1300)},
               "  p"},
        Script{"after a stall one repeat, and the interval counts from then",
               {Down(0, kRight), Wait(3000), Wait(3001), Wait(3032), Wait(3033)},
               "666"},
        Script{"the stick inside the dead zone gives nothing",
               {Move(0, kX, 8000), Move(1, kY, -8000), Wait(1000)},
               ""},
        Script{"the stick's further axis decides, and decides again as it moves; up is negative",
               {Move(0, kY, -kFull), Move(10, kY, 0), Move(20, kY, kFull), Move(30, kY, 0),
                Move(40, kX, -kFull), Move(50, kX, 0), Move(60, kX, 20000), Move(70, kY, 30000),
                Move(80, kY, 0), Move(90, kX, 0)},
               "824626"},
        Script{"a stick resting near the edge does not chatter",
               {Move(0, kX, 8300), Move(10, kX, 8100), Move(20, kX, 8300), Move(30, kX, 6000),
                Move(40, kX, 8300)},
               "66"},
        Script{
            "a held stick repeats like a held key",
            {Move(0, kY, -kFull), Move(200, kY, -30000), Wait(500), Move(510, kY, 0), Wait(1000)},
            "88"},
        Script{
            "the last input pressed repeats; letting it go resumes the one before",
            {Down(0, kUp), Down(100, kA), Wait(599), Wait(600), Up(610, kA), Wait(642), Wait(643)},
            "8  8"},
        Script{"a second d-pad button takes over, and its release hands back",
               {Down(0, kUp), Down(50, kLeft), Wait(550), Up(560, kLeft), Wait(593), Up(600, kUp),
                Wait(2000)},
               "8448"},
        Script{"a key held by its id repeats like the other held inputs, until released",
               {KeyDown(0, 1, "y"), Wait(500), Wait(533), KeyUp(540, 1), Wait(2000)},
               "yyy"},
        Script{"a held key and a controller's input hand the repeat back to each other",
               {Down(0, kUp), KeyDown(100, 7, " "), Wait(600), KeyUp(610, 7), Wait(643),
                KeyDown(700, 7, "p"), Up(710, kUp), Wait(1200)},
               "8  8pp"},
        Script{"held keys are told apart by their ids; a two-byte key repeats whole",
               {KeyDown(0, 1, "\x82\xa0"), KeyDown(10, 2, "4"), KeyUp(20, 2), Wait(53)},
               "\x82\xa0"
               "4\x82\xa0"}),
    [](const ::testing::TestParamInfo<Script>& p) { return "Case" + std::to_string(p.index); });

TEST(HeldInputs, ReleaseAllStopsTheRepeat) {
  HeldInputs pad;
  HeldInputs::Time t{};
  EXPECT_EQ(pad.Axis(PadAxis::LeftX, 32767, t), "6");
  // Pressed after the stick, so two inputs are held at once and ReleaseAll has to drop both;
  // dropping just the newest would let the stick's 6 repeat.
  EXPECT_EQ(pad.Button(PadButton::A, true, t), " ");
  pad.ReleaseAll();
  // Far past the delay, so any input still held would be due by now.
  EXPECT_EQ(pad.Repeat(t + milliseconds(5000)), "");
  // The stick counts from the centre again: pointing gives a key at once.
  EXPECT_EQ(pad.Axis(PadAxis::LeftX, 32767, t + milliseconds(5001)), "6");
}

// A host's wait ends when the next repeat is due: it must be the moment
// Repeat gives the key, and there is none while nothing is held.
TEST(HeldInputs, NextRepeatIsWhenRepeatGivesItsKey) {
  HeldInputs pad;
  HeldInputs::Time t{};
  // Empty rather than some far-off time, so a host can tell that it has no repeat to wait for.
  EXPECT_EQ(pad.NextRepeat(), std::nullopt);
  pad.Key(3, "8", true, t);
  // Fatal, because the lines below dereference the optional.
  ASSERT_EQ(pad.NextRepeat(), t + HeldInputs::kRepeatDelay);
  // Asking a millisecond early must give nothing and must leave the due time as it was, or the
  // next line would fail.
  EXPECT_EQ(pad.Repeat(*pad.NextRepeat() - milliseconds(1)), "");
  EXPECT_EQ(pad.Repeat(*pad.NextRepeat()), "8");
  // Counted from the due time just served: 500 + 33 = 533 ms after the press.
  EXPECT_EQ(pad.NextRepeat(), t + HeldInputs::kRepeatDelay + HeldInputs::kRepeatInterval);
  // Let go at 600 ms, when the repeat due at 533 has not been fetched; the release must cancel
  // that one too.
  pad.Key(3, "", false, t + milliseconds(600));
  EXPECT_EQ(pad.NextRepeat(), std::nullopt);
}

}  // namespace
}  // namespace veld
