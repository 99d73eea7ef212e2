#include "game/core/game_texts.h"

namespace veld {

// The full-width Latin texts are English already and stay as they are. The
// key panel's English spreads each name over two rows: "Turn" beside [８],
// "left" and "right" beside ↑; "Step" beside [２], "left" and "right" below.
constexpr Catalogue<GameText, kGameTexts> kGameCatalogue = {{
    {GameText::Loading, {"ＮＯＷ ＬＯＡＤＩＮＧ...", "ＮＯＷ ＬＯＡＤＩＮＧ..."}},
    {GameText::FloorLabel, {"ＦＬＯＯＲ：", "ＦＬＯＯＲ："}},
    {GameText::FinalFloor, {"Ｆｉｎａｌ ＦＬＯＯＲ.", "Ｆｉｎａｌ ＦＬＯＯＲ."}},
    {GameText::YouDead, {"Ｙｏｕ　Ｄｅａｄ！！", "Ｙｏｕ　Ｄｅａｄ！！"}},
    {GameText::GameOver, {"【ＧＡＭＥ　ＯＶＥＲ】", "【ＧＡＭＥ　ＯＶＥＲ】"}},
    {GameText::Continue, {"【ＣＯＮＴＩＮＵＥ？】", "【ＣＯＮＴＩＮＵＥ？】"}},
    {GameText::ContinueKeys, {"  Hit Key [Y] or [N]. ", "  Hit Key [Y] or [N]. "}},
    {GameText::Complete, {"Ｃｏｍｐｌｅｔｅ！！", "Ｃｏｍｐｌｅｔｅ！！"}},
    {GameText::TryFinal, {"Ｔｒｙ Ｆｉｎａｌ！", "Ｔｒｙ Ｆｉｎａｌ！"}},
    {GameText::TryNext, {"Ｔｒｙ Ｎｅｘｔ！！", "Ｔｒｙ Ｎｅｘｔ！！"}},
    {GameText::Slowdown, {"処理落ち:", "Slowdown:"}},
    {GameText::MapTitle, {" ######< ＭＡＰ >######", " ######< ＭＡＰ >######"}},
    {GameText::MapInside, {"# 　　　　　　　　　 #", "# 　　　　　　　　　 #"}},
    {GameText::PanelBottom, {"######################", "######################"}},
    {GameText::RadarTitle, {" #####<ＲＡＤＡＲ>#####", " #####<ＲＡＤＡＲ>#####"}},
    {GameText::KeysTitle, {" ######< 操作キー >####", " ######< Controls >####"}},
    {GameText::KeysFire, {" # [SPACE] - 武器使用 #", " # [SPACE] - Fire     #"}},
    {GameText::KeysBlank, {"#                    #", "#                    #"}},
    {GameText::KeysForward, {"#        前進        #", "#      Forward       #"}},
    {GameText::KeysKey8, {"#        [８]        #", "# Turn   [８]   Turn #"}},
    {GameText::KeysTurn, {"#左回転   ↑   右回転#", "# left    ↑    right#"}},
    {GameText::KeysTurnKeys, {"#   [４]←△→[６]   #", "#   [４]←△→[６]   #"}},
    {GameText::KeysStepKeys, {"#   [１]←↓→[３]   #", "#   [１]←↓→[３]   #"}},
    {GameText::KeysKey2, {"#左平行  [２]  右平行#", "# Step   [２]   Step #"}},
    {GameText::KeysStepWords, {"# 移動   後退   移動 #", "# left   Back   right#"}},
    // The command line is alone on the bottom row: one more cell is blank.
    {GameText::Commands,
     {"<< [e]- 終了　[p]- 休止　[s]- 設定変更 >>", "<< [e]- Quit  [p]- Pause  [s]- Settings >>"},
     1},
    {GameText::WeaponLabel, {"使用武器:", " Weapon: "}},
    // Nothing follows the weapon line on its row; the names keep one width
    // so that a new name covers the old.
    {GameText::Shotgun, {"猟銃砲", "Shotgun    "}, 5},
    {GameText::MachineGun, {"機関砲", "Machine gun"}, 5},
    {GameText::RocketGun, {"ﾛｹｯﾄ砲", "Rocket gun "}, 5},
    {GameText::GoalMark, {"Ｇ", "Ｇ"}},
    {GameText::MapBlank, {"　", "　"}},
    {GameText::PlayerMark, {"☆", "☆"}},
    {GameText::Paused, {"PAUSE!", "PAUSE!"}},
    {GameText::PauseBlank, {"      ", "      "}},
    {GameText::SettingsTitle, {"<<<< 設定変更 >>>>", "<<<< Settings >>>>"}},
    {GameText::WallTitle, {"壁の描画方式(1～2)", "Wall drawing (1-2)"}},
    {GameText::WallWireframe, {"  1 : ﾜｲﾔｰﾌﾚｰﾑ    ", "  1 : Wireframe   "}},
    {GameText::WallPaint, {"  2 : ペイント    ", "  2 : Painted     "}},
    {GameText::KeyTitle, {"キー操作方法(1～2)", "Key controls (1-2)"}},
    {GameText::KeyOnePress, {" 1 : 一度押し移動 ", " 1 : Tap and go   "}},
    {GameText::KeyHold, {" 2 : 押し続け移動 ", " 2 : Hold to go   "}},
    {GameText::SpeedTitle, {"動作速度選択(0～9)", "Choose speed (0-9)"}},
    {GameText::SpeedScale, {"  (速)0･･･9(遅)   ", "  fast 0...9 slow "}},
    {GameText::SpeedNow, {" 現在の設定値 :   ", " Current value:   "}},
}};
static_assert(InIdOrder(kGameCatalogue));

}  // namespace veld
