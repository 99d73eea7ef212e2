# veld-view --seed chooses the maze: seeds 1 and 2 carve different mazes, and
# the same seed always the same one.
# Run as: cmake -DVIEW=path/to/veld-view -DOUT=scratch-folder -P veld_view_seeds.cmake
file(MAKE_DIRECTORY ${OUT})
foreach(run 1 2 1b)
  string(SUBSTRING ${run} 0 1 seed)
  execute_process(COMMAND ${VIEW} --seed ${seed} --print-grid --out ${OUT}/seed${run}.png
    OUTPUT_VARIABLE grid_${run} RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "veld-view --seed ${seed} failed: ${status}")
  endif()
endforeach()
if(grid_1 STREQUAL grid_2)
  message(FATAL_ERROR "seeds 1 and 2 carve the same maze:\n${grid_1}")
endif()
if(NOT grid_1 STREQUAL grid_1b)
  message(FATAL_ERROR "seed 1 carves two different mazes:\n${grid_1}\n${grid_1b}")
endif()
string(LENGTH "${grid_1}" length)
if(length LESS 225)
  message(FATAL_ERROR "no maze printed: ${grid_1}")
endif()
