# The postal-code searches on the full postal database (OZK_YUBIN_MDB, or the
# program's data folder; skipped with a message when there is none).
add_executable(bench_postal bench_postal.cpp)
target_link_libraries(bench_postal PRIVATE ozk_postal_search ozk_shell_core benchmark::benchmark)
target_compile_definitions(bench_postal PRIVATE OZK_BENCH_DEFAULT_YUBIN="${PROJECT_BINARY_DIR}/src/shell/data/yubin.mdb")
list(APPEND OZK_BENCHES bench_postal)
