# The billing list and the bulk invoice run on the million-row book.
add_executable(bench_billing bench_billing.cpp)
target_link_libraries(bench_billing PRIVATE ozk_billing_report ozk_billing_core ozk_slips_core benchmark::benchmark)
list(APPEND OZK_BENCHES bench_billing)
