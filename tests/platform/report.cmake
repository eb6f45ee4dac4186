# Report engine and the printouts built on it.
ozk_add_test(tst_report SOURCES tst_report.cpp LIBS ozk_test_report_pdf ozk_platform_report)
ozk_add_test(tst_product_list SOURCES tst_product_list.cpp LIBS ozk_test_report_pdf ozk_masters_report)
ozk_add_test(tst_customer_reports SOURCES tst_customer_reports.cpp LIBS ozk_test_report_pdf ozk_masters_report)
