ozk_add_test(tst_archive SOURCES tst_archive.cpp LIBS ozk_archive PkgConfig::LHASA)
