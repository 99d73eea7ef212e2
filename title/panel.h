// The geometry of one spinning title panel: a 100-unit segment turned about
// its vertical axis, seen in perspective, cut into vertical strips that each
// carry one column of the shaded grid.
#pragma once

#include "data/trig_tables.h"
#include "platform/rounding.h"

namespace veld {

struct PanelGeometry {
  int xa = 0, za = 0, xb = 0, zb = 0;  // the ends, turned
  int da = 0, db = 0;                  // their depths
  int sxa = 0, sxb = 0;                // screen x of the ends, left to right
  int ha = 0, hb = 0;                  // heights in pixels at those ends
  int dir = 1;                         // -1: seen from behind, columns reversed
  float w = 0;                         // width, never 0
  float slope = 0;                     // height change per pixel
  int step = 0;                        // strip width less one
  int strip = 1;                       // distance between strips
};

// One strip: x offset k from sxa, height h in pixels, grid column 0..7.
struct PanelStrip {
  int k = 0;
  int h = 0;
  int column = 0;
};

// Panel 1..3 at angle 0..359 (degrees).
PanelGeometry ComputePanel(int angle, int panel, const TrigTables& tables);

// Screen centre x of panel 1..3: 200, 320, 440.
constexpr int PanelCentreX(int panel) { return 120 * panel + 80; }

// Calls draw(PanelStrip) for every strip of the panel, left to right. The
// grid's eight columns share the width; each takes strips until its right
// edge is reached.
template <class Draw>
void ForEachStrip(const PanelGeometry& g, Draw&& draw) {
  int k = 0;
  int column = g.dir == 1 ? 0 : 7;
  for (int j = 1; j <= 8; ++j) {
    int limit = RoundHalfEven(static_cast<float>(j) * g.w / 8);
    while (limit > k) {
      int h = RoundHalfEven(static_cast<float>(g.ha) + static_cast<float>(k) * g.slope);
      // Depths stay within 70..170, so h stays within 59..143; a
      // non-positive height would make the strip's window empty.
      if (h > 0) draw(PanelStrip{k, h, column});
      k += g.strip;
    }
    column += g.dir;
  }
}

}  // namespace veld
