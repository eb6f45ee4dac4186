# Backup and restore of a book of a million ledger rows, against gzip.
add_executable(bench_archive bench_archive.cpp)
target_link_libraries(bench_archive PRIVATE ozk_maintenance_core benchmark::benchmark)
list(APPEND OZK_BENCHES bench_archive)
target_link_libraries(bench_archive PRIVATE PkgConfig::LHASA)
