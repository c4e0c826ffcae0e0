# The simulation's logic is also a library, simulate_core, so that tests can
# check its accounting checks and its cabinet without running games; the
# program is main.cpp over that library.
add_library(simulate_core STATIC ${dir}/Report.cpp ${dir}/Slice.cpp ${dir}/SimCabinet.cpp
            ${dir}/StatsPicture.cpp)
target_include_directories(simulate_core PUBLIC ${dir})
target_link_libraries(simulate_core PUBLIC kh_all)
set_property(TARGET ${tool} PROPERTY SOURCES ${dir}/main.cpp)
target_link_libraries(${tool} PRIVATE simulate_core)

function(kh_link_simulate_core)
  if(TARGET kh_test_support)
    target_link_libraries(kh_test_support PUBLIC simulate_core)
  endif()
endfunction()
cmake_language(DEFER DIRECTORY ${PROJECT_SOURCE_DIR} CALL kh_link_simulate_core)
