// Every text the game shows, in each language (text_catalogue.h).
#pragma once

#include "platform/text_catalogue.h"

namespace veld {

enum class GameText {
  Loading,
  FloorLabel,  // followed by the floor's full-width digit
  FinalFloor,
  YouDead,
  GameOver,
  Continue,
  ContinueKeys,
  Complete,
  TryFinal,
  TryNext,
  Slowdown,  // followed by the number
  MapTitle,
  MapInside,
  PanelBottom,
  RadarTitle,
  KeysTitle,
  KeysFire,
  KeysBlank,
  KeysForward,
  KeysKey8,
  KeysTurn,
  KeysTurnKeys,
  KeysStepKeys,
  KeysKey2,
  KeysStepWords,
  Commands,
  WeaponLabel,  // followed by the weapon's name
  Shotgun,
  MachineGun,
  RocketGun,
  GoalMark,
  MapBlank,
  PlayerMark,
  Paused,
  PauseBlank,
  SettingsTitle,
  WallTitle,
  WallWireframe,
  WallPaint,
  KeyTitle,
  KeyOnePress,
  KeyHold,
  SpeedTitle,
  SpeedScale,
  SpeedNow,  // the number follows at row 14, column 47
  Count
};

inline constexpr size_t kGameTexts = static_cast<size_t>(GameText::Count);
using GameTexts = TextCatalogue<GameText, kGameTexts>;

extern const Catalogue<GameText, kGameTexts> kGameCatalogue;

}  // namespace veld
