# Report engine and the printouts built on it.
ozk_add_test(tst_report SOURCES tst_report.cpp tst_report_pdf.cpp LIBS ozk_platform_report)
ozk_add_test(tst_product_list SOURCES tst_product_list.cpp tst_report_pdf.cpp LIBS ozk_masters_report)
ozk_add_test(tst_customer_reports SOURCES tst_customer_reports.cpp tst_report_pdf.cpp LIBS ozk_masters_report)
