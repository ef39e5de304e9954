# Runs the game headless for three frames and checks that it exits cleanly and
# writes its last frame as a PNG.
file(REMOVE ${OUT})
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy SDL_FRAMEBUFFER_ACCELERATION=0
          VELMORA_RESDIR=${RESDIR} VELMORA_TEST_USERDIR=${USERDIR} VELMORA_QUIT_AFTER=3 VELMORA_FIXED_DT=0.0166667
          VELMORA_CAPTURE=${OUT} LSAN_OPTIONS=suppressions=${SUPP}:print_suppressions=0
          sh ${OWNDIRS} ${EXE}
  RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "velmora exited with ${rc}")
endif()
if(NOT EXISTS ${OUT})
  message(FATAL_ERROR "velmora wrote no frame to ${OUT}")
endif()
file(READ ${OUT} magic LIMIT 4 HEX)
if(NOT magic STREQUAL "89504e47")
  message(FATAL_ERROR "${OUT} is not a PNG")
endif()
message(STATUS "velmora ran headless and wrote ${OUT}")
