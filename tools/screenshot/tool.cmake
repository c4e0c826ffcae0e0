# --script runs the stand-in shell in the same process.
target_link_libraries(${tool} PRIVATE cabinet_shell_core)
