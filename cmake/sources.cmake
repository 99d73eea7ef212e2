# The source lists of the program libraries and the host parts, in one place
# for the native build and the browser build. Needs VELD_ROOT, the top folder
# of the repository.
function(veld_glob out)
  set(all)
  foreach(pattern IN LISTS ARGN)
    file(GLOB found CONFIGURE_DEPENDS ${VELD_ROOT}/${pattern})
    list(APPEND all ${found})
  endforeach()
  list(SORT all)
  set(${out} ${all} PARENT_SCOPE)
endfunction()

veld_glob(VELD_PLATFORM_SOURCES platform/*.cpp)
veld_glob(VELD_DEMO_SOURCES platform/demo/*.cpp)
veld_glob(VELD_DATA_SOURCES data/*.cpp)
veld_glob(VELD_GAME_SOURCES game/core/*.cpp game/maze/*.cpp game/view/*.cpp game/actors/*.cpp)
veld_glob(VELD_TITLE_SOURCES title/*.cpp)
veld_glob(VELD_ENDING_SOURCES ending/*.cpp)
set(VELD_PROGRAMS_SOURCES ${VELD_ROOT}/apps/programs.cpp)

# What every host shares: the key map, the unchanged-picture check, the stop
# on a signal, the time of day, the voice and the text layer's lines (the refresh schedule and the
# sound fill loop are headers).
set(VELD_HOST_COMMON_SOURCES
  ${VELD_ROOT}/platform/host/common/held_inputs.cpp
  ${VELD_ROOT}/platform/host/common/key_map.cpp
  ${VELD_ROOT}/platform/host/common/picture_box.cpp
  ${VELD_ROOT}/platform/host/common/picture_state.cpp
  ${VELD_ROOT}/platform/host/common/stop_signals.cpp
  ${VELD_ROOT}/platform/host/common/text_output.cpp
  ${VELD_ROOT}/platform/host/common/time_of_day.cpp
  ${VELD_ROOT}/platform/host/common/voice.cpp)
