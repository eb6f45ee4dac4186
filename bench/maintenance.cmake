# The recalculation of every running balance on a generated book of a million rows.
add_executable(bench_maintenance bench_maintenance.cpp)
target_link_libraries(bench_maintenance PRIVATE ozk_maintenance_core benchmark::benchmark)
list(APPEND OZK_BENCHES bench_maintenance)
