# Start to menu of the program.
add_executable(bench_start bench_start.cpp)
target_link_libraries(bench_start PRIVATE ozk_shell_core benchmark::benchmark)
target_compile_definitions(bench_start PRIVATE OZK_EXE="$<TARGET_FILE:ozk>")
add_dependencies(bench_start ozk)
list(APPEND OZK_BENCHES bench_start)
