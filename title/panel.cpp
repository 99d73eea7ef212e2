/*
 * Turns a panel's angle into the screen edges, heights and strip spacing used for drawing,
 * rounding ends and depths before projecting them.
 */
#include "title/panel.h"

#include <utility>

namespace veld {

PanelGeometry ComputePanel(int angle, int panel, const TrigTables& tables) {
  PanelGeometry g;
  float s = tables.SinTable[angle];
  float c = tables.CosTable[angle];
  g.xa = RoundHalfEven(-50 * c);
  g.za = RoundHalfEven(-50 * s);
  g.xb = RoundHalfEven(50 * c);
  g.zb = RoundHalfEven(50 * s);
  // The ends reach 50 units either way, so depths stay within 70..170 and the divisions below
  // never meet zero.
  g.da = g.za + 120;
  g.db = g.zb + 120;

  float cx = static_cast<float>(PanelCentreX(panel));
  g.sxa = RoundHalfEven(cx + 100.0f * static_cast<float>(g.xa) / static_cast<float>(g.da));
  g.ha = RoundHalfEven(10000.0f / static_cast<float>(g.da));
  g.sxb = RoundHalfEven(cx + 100.0f * static_cast<float>(g.xb) / static_cast<float>(g.db));
  g.hb = RoundHalfEven(10000.0f / static_cast<float>(g.db));

  // Keeps sxa leftmost: panel 1 at 180 degrees projects to 242 and 158, which swap.
  if (g.sxb < g.sxa) {
    std::swap(g.sxa, g.sxb);
    std::swap(g.ha, g.hb);
    g.dir = -1;
  }
  // The 0.01 keeps an edge-on panel's width, and so the slope's divisor, non-zero.
  g.w = static_cast<float>(g.sxb - g.sxa) + 0.01f;
  g.slope = static_cast<float>(g.hb - g.ha) / g.w;
  g.step = RoundHalfEven(g.w / 30);
  g.strip = g.step + 1;
  return g;
}

}  // namespace veld
