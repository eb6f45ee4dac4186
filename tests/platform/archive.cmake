ozk_add_test(tst_archive SOURCES tst_archive.cpp LIBS ozk_archive PkgConfig::LHASA)
target_compile_definitions(tst_archive PRIVATE OZK_LZH_FIXTURES="${CMAKE_CURRENT_SOURCE_DIR}/lzh")
