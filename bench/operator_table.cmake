# A copy-in of a small book beside a WITHOUT ROWID table of the operator's of a million rows, in two layouts.
add_executable(bench_operator_table bench_operator_table.cpp)
target_link_libraries(bench_operator_table PRIVATE ozk_maintenance_core benchmark::benchmark)
list(APPEND OZK_BENCHES bench_operator_table)
