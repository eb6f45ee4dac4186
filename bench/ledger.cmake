# The customer ledger on a generated book of a million rows.
add_executable(bench_ledger bench_ledger.cpp)
target_link_libraries(bench_ledger PRIVATE ozk_slips_core ozk_billing_core benchmark::benchmark)
list(APPEND OZK_BENCHES bench_ledger)
