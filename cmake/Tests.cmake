# Every tests/<subsystem>/<name>_test.cpp is one test program and one ctest entry.
# Files named *_net_test.cpp use the shell port 6669: each gets a network
# namespace of its own where the machine allows one (root, as in CI), so they
# run side by side; elsewhere they take turns on the one port. *_build_test
# files run alone. Every test runs headless: offscreen SDL, null OpenAL.
enable_testing()

# A loopback of its own for each *_net_test: "unshare --net" with lo brought up.
set(KH_NET_WRAPPER "")
find_program(KH_UNSHARE unshare)
find_program(KH_IP ip PATHS /usr/sbin /sbin)
if(KH_UNSHARE AND KH_IP)
  execute_process(COMMAND ${KH_UNSHARE} --net ${KH_IP} link set lo up
                  RESULT_VARIABLE kh_unshare_result OUTPUT_QUIET ERROR_QUIET)
  if(kh_unshare_result EQUAL 0)
    set(KH_NET_WRAPPER ${KH_UNSHARE} --net sh -c "${KH_IP} link set lo up && exec \"$@\"" kh-net)
  endif()
endif()
if(KH_NET_WRAPPER)
  message(STATUS "Network tests: one network namespace each, run in parallel")
else()
  message(STATUS "Network tests: no network namespace here, they take turns on port 6669")
endif()
# The end-to-end tests that start the program (they include GameRun.h or
# FeatureRun.h) are labelled "e2e". The sanitizer build runs every other test
# and, of these, only the ones that take the program through its memory-heavy
# paths: loading the data set and game open, the shell link in every way it
# can end, the board with its features, the recovery files read back after a
# cut at any moment (a few kills), and what base games lead to: holds,
# nudges, the punch pick with its clip, and the reel bonus with one of its
# games as drawn (Roll 'Em among them). The rest play the same code paths
# that the in-process tests already run under the sanitizers.
set(KH_SANITIZER_E2E_TESTS play_net_test exit_net_test shell_money_net_test board_net_test power_cut_net_test
    holds_net_test nudge_play_net_test punch_pick_net_test reel_bonus_net_test)
find_package(GTest REQUIRED)
file(GLOB_RECURSE test_srcs CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/*_test.cpp)
file(GLOB_RECURSE test_support CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/support/*.cpp)
add_library(kh_test_support STATIC ${test_support} ${PROJECT_SOURCE_DIR}/cmake/empty.cpp)
target_link_libraries(kh_test_support PUBLIC kh_all GTest::gtest GTest::gmock)
target_include_directories(kh_test_support PUBLIC ${PROJECT_SOURCE_DIR}/tests)
# The code under test is built as the program builds it. The tests' own code
# needs no more than -Og (also under the sanitizers, whose checks hold at any
# level: their -O1 doubled each test's compile time) and line tables only
# (-g1: backtraces and breakpoints by line; full debug information of the
# test framework's templates cost a third of each test's compile time).
set(KH_TEST_CODE_OPTIONS $<$<CONFIG:RelWithDebInfo,Release,MinSizeRel>:-Og> $<$<CONFIG:Debug,RelWithDebInfo>:-g1>)
if(KH_SANITIZE)
  list(APPEND KH_TEST_CODE_OPTIONS -Og)
endif()
target_compile_options(kh_test_support PRIVATE ${KH_TEST_CODE_OPTIONS})
# A library with a thread-local block of its own, loaded at run time by
# dynamic_tls_test: the block is allocated when first touched, as the GL
# driver's and LLVM's are.
add_library(kh_tls_probe MODULE ${PROJECT_SOURCE_DIR}/tests/sanitizer/tls_probe.cpp)
foreach(src IN LISTS test_srcs)
  get_filename_component(name ${src} NAME_WE)
  file(STRINGS ${src} starts_program REGEX "#include \"support/(GameRun|FeatureRun)\\.h\"")
  if(starts_program AND KH_SANITIZE AND NOT name IN_LIST KH_SANITIZER_E2E_TESTS)
    continue()
  endif()
  add_executable(${name} ${src})
  target_link_libraries(${name} PRIVATE kh_test_support GTest::gtest_main)
  target_compile_options(${name} PRIVATE ${KH_TEST_CODE_OPTIONS})
  target_compile_definitions(${name} PRIVATE
    KH_SOURCE_DIR="${PROJECT_SOURCE_DIR}" KH_BINARY_DIR="${PROJECT_BINARY_DIR}"
    KH_GAME_DIR="${PROJECT_BINARY_DIR}/game")
  if(name STREQUAL "dynamic_tls_test")
    target_compile_definitions(${name} PRIVATE KH_TLS_PROBE="$<TARGET_FILE:kh_tls_probe>")
    target_link_libraries(${name} PRIVATE ${CMAKE_DL_LIBS})
    add_dependencies(${name} kh_tls_probe)
  endif()
  if(name MATCHES "_net_test$" AND KH_NET_WRAPPER)
    add_test(NAME ${name} COMMAND ${KH_NET_WRAPPER} $<TARGET_FILE:${name}>)
  else()
    add_test(NAME ${name} COMMAND ${name})
  endif()
  set(env "SDL_VIDEODRIVER=offscreen" "ALSOFT_DRIVERS=null" "SDL_AUDIODRIVER=dummy"
          "LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/scripts/lsan.supp"
          "KH_BINARY_DIR=${PROJECT_BINARY_DIR}")
  set_tests_properties(${name} PROPERTIES ENVIRONMENT "${env}" TIMEOUT 600)
  if(KH_SANITIZE)
    # The sanitizer runtime's guess at the bounds of a thread-local block
    # that __tls_get_addr hands out reads an allocator header as bounds when
    # the block starts 16 bytes into a page, and LeakSanitizer's tracer then
    # dies scanning them ("Tracer caught signal 11") now and then at exit.
    # glibc allocates those blocks with malloc, and LeakSanitizer treats what
    # the dynamic linker allocates as reachable, so nothing needs the guess.
    set_tests_properties(${name} PROPERTIES ENVIRONMENT_MODIFICATION
                         "ASAN_OPTIONS=string_append::intercept_tls_get_addr=0")
  endif()
  if(starts_program)
    set_tests_properties(${name} PROPERTIES LABELS e2e)
  endif()
  # A *_build_test rebuilds parts of this build tree: nothing runs beside it.
  if(name MATCHES "_build_test$")
    set_tests_properties(${name} PROPERTIES RUN_SERIAL TRUE)
  endif()
  if(name MATCHES "_net_test$" AND NOT KH_NET_WRAPPER)
    set_tests_properties(${name} PROPERTIES RESOURCE_LOCK shell_port_6669)
  endif()
endforeach()

# A header declares a variable only when another module of the program reads
# it; the rest belongs in its module's private state.
find_program(KH_PYTHON3 python3)
if(KH_PYTHON3 AND NOT KH_SANITIZE)
  add_test(NAME header_externs_test COMMAND ${KH_PYTHON3} ${PROJECT_SOURCE_DIR}/scripts/header-externs.py --check)
  # Every script the README runs directly, and every "#!" script, has its run bit.
  add_test(NAME script_run_bits_test COMMAND ${KH_PYTHON3} ${PROJECT_SOURCE_DIR}/scripts/run-bits.py)
endif()
