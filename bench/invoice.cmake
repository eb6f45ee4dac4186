# Invoices: one A4 invoice of 100 lines laid out and written to PDF.
add_executable(bench_invoice bench_invoice.cpp)
target_link_libraries(bench_invoice PRIVATE ozk_billing_report benchmark::benchmark)
list(APPEND OZK_BENCHES bench_invoice)
