# The copy-in of a file naming many collations or functions of other tools, against as many plain indexes.
add_executable(bench_other_tools bench_other_tools.cpp)
target_link_libraries(bench_other_tools PRIVATE ozk_maintenance_core benchmark::benchmark)
list(APPEND OZK_BENCHES bench_other_tools)
