# Writes the shipped settings (wireframe, one-press, speed 4, no launch) when
# the game directory has no configuration file yet.
if(NOT EXISTS "${CFG}")
  string(ASCII 13 CR)
  file(WRITE "${CFG}" "13${CR}\n0${CR}\n4${CR}\n0${CR}\n")
endif()
