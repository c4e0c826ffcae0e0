# One static library per subsystem, each made of every .cpp in its folder.
# Dependencies point one way (a lower layer reaches a higher one only through
# functions registered at start-up); the libraries still link as one
# rescanned group so that their order on the command line never matters.
set(KH_SUBSYSTEMS platform engine cabinet game features applib)
foreach(sub IN LISTS KH_SUBSYSTEMS)
  if(sub STREQUAL "applib")
    file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/app/*.cpp)
    list(FILTER srcs EXCLUDE REGEX "/app/main\\.cpp$")
  else()
    file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${sub}/*.cpp)
  endif()
  if(NOT srcs)
    set(srcs ${PROJECT_SOURCE_DIR}/cmake/empty.cpp)
  endif()
  add_library(${sub} STATIC ${srcs})
  target_link_libraries(${sub} PUBLIC kh_deps)
endforeach()

add_library(kh_all INTERFACE)
target_link_libraries(kh_all INTERFACE
  "$<LINK_GROUP:RESCAN,platform,engine,cabinet,game,features,applib>" kh_deps)

# The program. It runs in the game folder that the data generator fills.
add_executable(kestrelhop ${PROJECT_SOURCE_DIR}/app/main.cpp)
target_link_libraries(kestrelhop PRIVATE kh_all)
set(KH_GAME_DIR ${PROJECT_BINARY_DIR}/game)

# Tools: every folder under tools/ is one program named after the folder.
# A folder with a standalone.cmake builds itself without the libraries.
file(GLOB tool_dirs LIST_DIRECTORIES true ${PROJECT_SOURCE_DIR}/tools/*)
foreach(dir IN LISTS tool_dirs)
  if(IS_DIRECTORY ${dir} AND EXISTS ${dir}/standalone.cmake)
    # A build-time generator that the libraries compile the output of: it
    # cannot link them, so it says itself how it is built.
    include(${dir}/standalone.cmake)
  elseif(IS_DIRECTORY ${dir})
    get_filename_component(tool ${dir} NAME)
    file(GLOB_RECURSE tool_srcs CONFIGURE_DEPENDS ${dir}/*.cpp)
    if(tool_srcs)
      add_executable(${tool} ${tool_srcs})
      target_link_libraries(${tool} PRIVATE kh_all PkgConfig::FREETYPE)
      if(EXISTS ${dir}/tool.cmake)
        include(${dir}/tool.cmake)
      endif()
    endif()
  endif()
endforeach()

if(KH_TESTS)
  include(cmake/Tests.cmake)
endif()
if(KH_BENCH AND NOT KH_SANITIZE AND NOT KH_FUZZ)
  find_package(benchmark REQUIRED)
  file(GLOB bench_srcs CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/bench/*.cpp)
  foreach(src IN LISTS bench_srcs)
    get_filename_component(name ${src} NAME_WE)
    add_executable(${name} ${src})
    target_link_libraries(${name} PRIVATE kh_all benchmark::benchmark)
  endforeach()
endif()
if(KH_FUZZ)
  file(GLOB fuzz_srcs CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/fuzz/*_fuzz.cpp)
  foreach(src IN LISTS fuzz_srcs)
    get_filename_component(name ${src} NAME_WE)
    add_executable(${name} ${src})
    target_link_libraries(${name} PRIVATE kh_all)
    target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  endforeach()
endif()
