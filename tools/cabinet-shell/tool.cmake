# The shell's logic is also a library, cabinet_shell_core, so that tests (and
# end-to-end runs of the game) can drive the same shell from code. The program
# itself is main.cpp over that library; it needs nothing of the game.
add_library(cabinet_shell_core STATIC ${dir}/ShellCore.cpp)
target_include_directories(cabinet_shell_core PUBLIC ${dir})
target_link_libraries(cabinet_shell_core PUBLIC Threads::Threads)
set_property(TARGET ${tool} PROPERTY SOURCES ${dir}/main.cpp)
target_link_libraries(${tool} PRIVATE cabinet_shell_core)

# Every test may link it: tests include "ShellCore.h". The test support
# library is made after the tools, so the link is added at the end.
function(kh_link_cabinet_shell_core)
  if(TARGET kh_test_support)
    target_link_libraries(kh_test_support PUBLIC cabinet_shell_core)
  endif()
endfunction()
cmake_language(DEFER DIRECTORY ${PROJECT_SOURCE_DIR} CALL kh_link_cabinet_shell_core)
