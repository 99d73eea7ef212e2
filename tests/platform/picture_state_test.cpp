// A host redraws only when the picture's sources change: the
// visible page, the palette or the text layer, and nothing else.
#include "platform/host/common/picture_state.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "platform/screen.h"

namespace veld {
namespace {

// One row of the table: apply runs between two looks at the screen, and shows says whether the
// second look must report a change.
struct Change {
  const char* what;
  std::function<void(Screen&)> apply;
  bool shows;
};

class PictureStateTest : public ::testing::TestWithParam<Change> {
 protected:
  // Members are initialised in the order they are declared, so owned has to stand before s, which
  // binds to the screen it points to.
  std::unique_ptr<Screen> owned = std::make_unique<Screen>();
  Screen& s = *owned;
  PictureState state;
};

TEST_P(PictureStateTest, SeesWhatTheScreenWouldShow) {
  // Update both compares and remembers, so each call here shifts the baseline for the next one.
  // That is why its results are checked in this order, with a second call proving that the same
  // picture is not reported twice.
  EXPECT_TRUE(state.Update(s)) << "the first look always counts";
  EXPECT_FALSE(state.Update(s));
  GetParam().apply(s);
  EXPECT_EQ(state.Update(s), GetParam().shows) << GetParam().what;
  EXPECT_FALSE(state.Update(s)) << "the change is remembered";
}

// Page 0 is active and visible at the start.
INSTANTIATE_TEST_SUITE_P(
    Changes, PictureStateTest,
    ::testing::Values(Change{"a pixel of the visible page",
                             [](Screen& s) { s.DrawLine(At(639, 399), Step(0, 0), 3); }, true},
                      Change{"a pixel of the hidden page",
                             [](Screen& s) {
                               // Page 1 is active and page 0 stays visible, so the dot lands where
                               // nobody sees it.
                               s.SetScreenPages(1, 0);
                               s.DrawLine(At(5, 5), Step(0, 0), 3);
                             },
                             false},
                      Change{"showing the other page, which differs",
                             [](Screen& s) {
                               s.SetScreenPages(1, 0);
                               s.DrawLine(At(5, 5), Step(0, 0), 3);
                               // The active page does not move here. Page 1 becomes visible, and
                               // the dot just drawn makes it differ from page 0.
                               s.SetScreenPages(1, 1);
                             },
                             true},
                      Change{"a palette entry", [](Screen& s) { s.SetPalette(15, 0x123); }, true},
                      Change{"a palette entry set to its value",
                             [](Screen& s) { s.SetPalette(0, s.PaletteValue(0)); }, false},
                      Change{"a text cell", [](Screen& s) { s.PrintText("A", false); }, true},
                      Change{"the text colour only", [](Screen& s) { s.SetTextColour(2); }, false},
                      Change{"the last text cell",
                             [](Screen& s) {
                               s.LocateText(25, 80);
                               s.PrintText("Z", false);
                             },
                             true}),
    [](const ::testing::TestParamInfo<Change>& p) { return "Case" + std::to_string(p.index); });

}  // namespace
}  // namespace veld
