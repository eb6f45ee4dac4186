# Report engine: a long product list laid out and written to PDF.
add_executable(bench_report bench_report.cpp)
target_link_libraries(bench_report PRIVATE ozk_masters_report benchmark::benchmark)
list(APPEND OZK_BENCHES bench_report)
