# The stand-in data set is a build output: written into the build's game
# folder, and written again only when the generator's binary changes (it
# changes with every source compiled into it, the game's own tables among
# them) or when the data set's first picture is gone.
set(KH_DATA_STAMP ${PROJECT_BINARY_DIR}/game/.datagen.stamp)
add_custom_command(OUTPUT ${KH_DATA_STAMP}
    ${PROJECT_BINARY_DIR}/game/Graphics/Loading/BottomScreenLoading.png
  COMMAND $<TARGET_FILE:datagen> ${PROJECT_BINARY_DIR}/game
  COMMAND ${CMAKE_COMMAND} -E touch ${KH_DATA_STAMP}
  DEPENDS datagen
  COMMENT "Writing the stand-in game data into game/"
  VERBATIM)
add_custom_target(gamedata ALL DEPENDS ${KH_DATA_STAMP})
