# The Vovur Odore's move records are written at build time by movegen (which
# needs only the ring header) and compiled into the features library.
add_executable(movegen ${PROJECT_SOURCE_DIR}/tools/movegen/main.cpp)
target_include_directories(movegen PRIVATE ${PROJECT_SOURCE_DIR})
set(KH_MOVES_CPP ${PROJECT_BINARY_DIR}/generated/PrizeFightMoves.cpp)
add_custom_command(OUTPUT ${KH_MOVES_CPP}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/generated
  COMMAND $<TARGET_FILE:movegen> ${KH_MOVES_CPP}
  DEPENDS movegen
  COMMENT "Writing the Vovur Odore move records"
  VERBATIM)
target_sources(features PRIVATE ${KH_MOVES_CPP})
