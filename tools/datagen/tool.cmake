# The stand-in data set is written into the build's game folder, and written
# again whenever the generator changes.
set(KH_DATA_STAMP ${PROJECT_BINARY_DIR}/game/.datagen.stamp)
add_custom_command(OUTPUT ${KH_DATA_STAMP}
  COMMAND $<TARGET_FILE:datagen> ${PROJECT_BINARY_DIR}/game
  COMMAND ${CMAKE_COMMAND} -E touch ${KH_DATA_STAMP}
  DEPENDS datagen
  COMMENT "Writing the stand-in game data into game/"
  VERBATIM)
add_custom_target(gamedata ALL DEPENDS ${KH_DATA_STAMP})
