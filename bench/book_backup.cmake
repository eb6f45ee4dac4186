# Backup and restore of the ledger book in both orders, against gzip.
add_executable(bench_book_backup bench_book_backup.cpp)
target_link_libraries(bench_book_backup PRIVATE ozk_maintenance_core benchmark::benchmark)
list(APPEND OZK_BENCHES bench_book_backup)
