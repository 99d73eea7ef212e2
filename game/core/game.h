// VELDRAKE, the game program: one object holding the whole game state, with
// the game's routines as its member functions. Every routine of the game reads
// and writes these fields directly.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "data/bgm_player.h"
#include "data/music_file.h"
#include "game/actors/actor_tables.h"
#include "game/core/colours.h"
#include "game/core/game_texts.h"
#include "game/core/sprite_file.h"
#include "game/maze/maze_model.h"
#include "game/view/view_lattice.h"
#include "game/view/view_state.h"
#include "platform/colour.h"
#include "platform/program.h"

namespace veld {

class Platform;

inline constexpr int kSpriteFileChannel = 1;
inline constexpr int kFloors = 7;
inline constexpr int kFloorChoices = 4;      // item codes, and enemy types, of each floor
inline constexpr int16_t kFullHealth = 100;  // PlayerHp at the start and after a continue
inline constexpr int16_t kHeal = 50;         // what the health item gives, up to full
inline constexpr int kWallTiles = 9;

struct LatticePoint {
  int16_t X = 0;
  int16_t Y = 0;
  bool operator==(const LatticePoint&) const = default;
};

// A lattice point turned into the frame of a viewer: ry ahead, rx to the right.
struct RotatedPoint {
  int16_t rx = 0;
  int16_t ry = 0;
  bool operator==(const RotatedPoint&) const = default;
};

// A candidate wall: lattice points A and B, and the offset of its wall place
// in the grid from the viewer's cell.
struct WallSegment {
  int16_t A = 0;
  int16_t B = 0;
  int16_t GridDX = 0;
  int16_t GridDY = 0;
  bool operator==(const WallSegment&) const = default;
};

struct WallRing {
  int16_t Count = 0;
  std::array<WallSegment, kMaxRingSegments> Segments{};  // 0..Count-1, in drawing order
  bool operator==(const WallRing&) const = default;
};

// The private state of the palette and lattice effects: all 0 at program
// start, never reset by a floor change (a pulse stopped on floor 2 resumes on
// floor 4). Each routine has its own first-call flag.
struct EffectState {
  bool PulseStarted = false;
  float PulseLevel = 0;  // L, per cent
  float PulseStep = 0;   // S
  float Phase1 = 0;      // P1..P3, degrees: green, red, blue of entry 13
  float Phase2 = 0;
  float Phase3 = 0;
  bool WaveStarted = false;
  bool SwirlStarted = false;
  float WavePhase = 0;   // W, shared by the wave and the swirl
  float SwirlPhase = 0;  // V
};

struct BearingResult {
  int16_t Absolute = 0;  // 0..359, 0 along +Y, 90 along +X
  int16_t Relative = 0;  // Absolute minus the heading, 0..359
};

class Game : public Program {
 public:
  explicit Game(Platform& platform);

  // Start-up, the game start, then the floors; ends only by switching program.
  void Run() override;

  // --- Start-up (game/core/game.cpp; the tables in tables.cpp, lattice.cpp,
  //     sprite_table.cpp and game/view/wall_tiles.cpp) ----------------------
  // Every table that needs no file, and the base palette: what a game needs
  // besides the music and the sprites, in the order Run builds them.
  void BuildTables();
  // The steps of the start-up, in the order Run and BuildTables call them.
  void SeedFromTimer();
  void CheckLaunchFlag();  // starts the title program unless the flag is kLaunchGame
  void ShowLoadingMessage();
  void LoadFloorTables();
  void SetWeaponNames();
  void LoadMusic();
  void BuildWallTiles();
  void LoadSpriteFile();
  void DecodeSpriteLine(int image, std::string_view line);
  void BuildSinCos();
  void SetBasePalette();
  void BuildLatticePoints();
  void BuildRotatedLattice();
  void LoadWallRings();
  void StartGame();

  // --- The floor cycle (game/core/floor_flow.cpp) ----------------------------
  // The sequences hand over to one another as phases of one loop, so a
  // continue or a new floor never deepens the stack.
  enum class FloorPhase { SetUp, Start, Play, Death, Complete };
  [[noreturn]] void RunFloors(FloorPhase first);
  void SetUpFloor();  // starts the ending after the last floor
  void FloorStartScreen();
  void DeathSequence();  // returns only when the player continues
  void FloorCompleteSequence();

  // --- The main loop and its keys (game/core/main_loop.cpp) -----------------
  FloorPhase PlayFloor();  // passes until death or the floor's end
  // One pass; the phase that ends play, if it ends here.
  std::optional<FloorPhase> MainLoopPass();
  // The key read in a pass: remembered in LastKey (kept from the last pass
  // when none came and a press keeps moving), then E, P or S answered.
  void TakeKey(const std::string& read);
  void Pause();
  void SettingsDialog();
  std::string WaitForKey();  // the first non-empty key
  void DiscardKeys();        // ReadKey until the buffer is empty
  // DiscardKeys before a question: a key still held from before gives no
  // answer until it is released and pressed again.
  void DiscardKeysAndHeld();

  // --- Maze and movement ---------------------------------------------------
  // Carves a new maze into `grid` from the start cell; returns the goal cell.
  CellXY MakeMaze(MazeModel& grid, int16_t start_x, int16_t start_y);
  // Corrects (new_x, new_y) at the walls of the old position's cell with
  // margin m; returns 1 when it corrected anything.
  int16_t MoveWithWalls(int16_t old_x, int16_t old_y, int16_t& new_x, int16_t& new_y,
                        int16_t m) const;
  static BearingResult BearingTo(int16_t ax, int16_t ay, int16_t heading, int16_t bx, int16_t by);
  // One step of `length` along `heading`, each coordinate rounded, with no
  // wall test: how every actor moves.
  void StepAlong(int16_t& x, int16_t& y, float length, int heading) const;
  // Pushes (x, y) out to distance r from the player; returns 1 on contact.
  int16_t KeepDistance(int16_t& x, int16_t& y, int16_t r) const;

  // Random integer 0..n-1 drawn as floor(Random * n).
  int RandomBelow(int n);

  // --- The first-person view (game/view/view.cpp) --------------------------
  void UpdateViewVertices();            // flat walls, from PlayerX, PlayerY, PlayerHeading
  void LevelViewVertices(int16_t top);  // the same with every wall top at `top`
  // The viewer's offset inside its cell turned by the exact heading, and the
  // lattice heading k it is subtracted from (every lattice routine uses both).
  struct CellOffset {
    int16_t ox, oy;
    int k;
  };
  CellOffset ViewerOffset() const;
  void DrawView();  // on the active page
  // Clips a wall given in the viewer's frame to the field of view; false when
  // nothing of it is visible.
  static bool ClipWallToView(int32_t& x1, int32_t& y1, int32_t& x2, int32_t& y2);
  void DrawWallInSpans(int32_t sx1, int32_t sx2, int32_t top1, int32_t bottom1, int32_t top2,
                       int32_t bottom2, const std::string& tile);
  void DrawSprite(int sprite, int32_t sx, int32_t sy, float size);
  // Shows the page just drawn and sends drawing to the other one.
  void FlipPages();

  // --- Status panels (game/view/panels.cpp) ----------------------------------
  void DrawHealthBar();  // in the view's window, with no viewport
  void DrawStatusFrames();
  void ShowWeaponName();
  void DrawRadarFrame();
  void DrawRadar();
  void DrawMapMarks();
  void DrawFullMap();

  // --- Palette and floor effects (game/view/palette_effects.cpp,
  //     game/view/lattice_effects.cpp) ---------------------------------------
  void RestorePalette();
  void DimPalette();
  void FlashHit();
  void FlashBright();
  void PulsePalette();
  void CycleColour13();
  void WaveVertices();
  void SwirlVertices();

  // --- Sound effects (game/actors/sounds.cpp) --------------------------------
  void EnemyHitSound(int type);
  void HitRattle(int anim);
  void DeathRattle(int anim);
  void PlayerHurtSound();
  void FireSound(int weapon);
  void BlastSound();
  void HealthPickupSound();
  void ItemPickupSound();

  // --- Actors: tables, population, enemies, weapons (game/actors) ----------
  void ResetActorsForContinue();  // shots freed, orbit signs and enemy shots reset
  void PopulateFloor();
  void UpdateEnemy(int slot);  // one step of the slot's kind (enemy_kinds.h)
  void HurtPlayer(int damage, int knock_frames, int direction);
  void FireWeapon();
  void UpdatePlayerShots();
  void UpdateEnemyShots();

  // --- The player's controls and movement (game/actors/player.cpp) ----------
  void HandlePlayerKey();
  void CheckPickups();

  // --- Frame step (game/core/frame_step.cpp) ---------------------------------
  void FrameStep();
  void RunFloorEffects();  // the floor's wall lattice and colour effect

  // --- Constants -----------------------------------------------------------
  static constexpr int16_t MoveStep = 16;
  static constexpr int16_t KnockStep = 30;
  static constexpr int16_t TurnStep = 15;

  Platform& platform;
  // The texts in the platform's language, chosen when the game starts.
  const GameTexts& Texts;

  // --- Game state ------------------------------------------------------------
  int16_t PlayerX = 0;
  int16_t PlayerY = 0;
  int16_t PlayerHeading = 0;
  int16_t EyeHeight = 0;
  int16_t PlayerHp = 0;
  int16_t PlayerWeapon = 0;
  int16_t FireCooldown = 0;
  int16_t KnockDir = 0;
  int16_t KnockCount = 0;
  int16_t Floor = 0;
  int16_t FloorCleared = 0;
  int16_t HasMap = 0;
  int16_t HasRadar = 0;
  int16_t ExitCellX = 0;
  int16_t ExitCellY = 0;
  int16_t HealthBarRedraw = 0;
  int16_t PaletteDirty = 0;
  // Careful: FlipPages shows the page just drawn and sends drawing to the
  // other one, so during a frame DrawPage is the page on display, not the
  // one being drawn.
  int16_t DrawPage = 0;
  int16_t WallMode = 0;
  int16_t KeyMode = 0;
  int16_t Speed = 0;
  std::string LastKey;

  // --- Tables built at start-up (index 0 unused where numbering starts at 1)
  std::array<std::array<int16_t, kFloorChoices + 1>, kFloors + 1> ItemCodesByFloor{};
  std::array<std::array<int16_t, kFloorChoices + 1>, kFloors + 1> EnemyTypesByFloor{};
  std::array<std::string, kWeaponCount + 1> WeaponNames;  // Shift-JIS, 1..3
  std::array<PaletteEntry, kPaletteEntries> PaletteTable{};
  MusicChunkTable MusicChunks;
  // The background music and the frame clock: Bgm.MusicStep, Bgm.MusicTicks.
  BgmPlayer Bgm{platform, MusicChunks};
  std::array<std::string, kWallTiles> WallTiles;  // 8-byte tile patterns
  std::array<SpriteImage, kSprites + 1> SpriteTable{};
  std::array<float, 360> SinTable{};
  std::array<float, 360> CosTable{};
  std::array<LatticePoint, kLatticeSize> LatticePoints{};
  std::array<std::array<RotatedPoint, kLatticeSize>, kLatticeHeadings> RotatedLattice{};
  std::array<WallRing, kWallRings + 1> WallRings{};  // rings 1..7

  MazeModel MazeGrid;

  // --- Per-frame view state ------------------------------------------------------
  ViewVertexTable ViewVertices;
  DrawListTable DrawList;
  SpanTable SpanList;
  std::array<SpanTable, kWallRings + 1> SpanSnapshot{};  // after ring 0..7
  bool ScreenFull = false;
  int16_t DeepestRing = 0;
  int16_t PrevPlayerX = 0;
  int16_t PrevPlayerY = 0;
  int16_t ActiveShotCount = 0;

  // --- Actor tables ----------------------------------------------------------
  EnemySlots EnemyTable;
  ShotSlots ShotTable;
  ItemSlots ItemTable;

  EffectState Effects;
};

std::unique_ptr<Program> MakeGameProgram(Platform& platform);

}  // namespace veld
