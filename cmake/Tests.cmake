# Every tests/<subsystem>/<name>_test.cpp is one test program and one ctest entry.
# Files named *_net_test.cpp use the shell port 6669 and never run at the same
# time as each other; *_build_test files run alone. Every test runs headless:
# offscreen SDL, null OpenAL.
enable_testing()
find_package(GTest REQUIRED)
file(GLOB_RECURSE test_srcs CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/*_test.cpp)
file(GLOB_RECURSE test_support CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/support/*.cpp)
add_library(kh_test_support STATIC ${test_support} ${PROJECT_SOURCE_DIR}/cmake/empty.cpp)
target_link_libraries(kh_test_support PUBLIC kh_all GTest::gtest GTest::gmock)
target_include_directories(kh_test_support PUBLIC ${PROJECT_SOURCE_DIR}/tests)
foreach(src IN LISTS test_srcs)
  get_filename_component(name ${src} NAME_WE)
  add_executable(${name} ${src})
  target_link_libraries(${name} PRIVATE kh_test_support GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE
    KH_SOURCE_DIR="${PROJECT_SOURCE_DIR}" KH_BINARY_DIR="${PROJECT_BINARY_DIR}"
    KH_GAME_DIR="${PROJECT_BINARY_DIR}/game")
  add_test(NAME ${name} COMMAND ${name})
  set(env "SDL_VIDEODRIVER=offscreen" "ALSOFT_DRIVERS=null" "SDL_AUDIODRIVER=dummy"
          "LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/scripts/lsan.supp"
          "KH_BINARY_DIR=${PROJECT_BINARY_DIR}")
  set_tests_properties(${name} PROPERTIES ENVIRONMENT "${env}" TIMEOUT 600)
  # A *_build_test rebuilds parts of this build tree: nothing runs beside it.
  if(name MATCHES "_build_test$")
    set_tests_properties(${name} PROPERTIES RUN_SERIAL TRUE)
  endif()
  if(name MATCHES "_net_test$")
    set_tests_properties(${name} PROPERTIES RESOURCE_LOCK shell_port_6669)
  endif()
endforeach()
