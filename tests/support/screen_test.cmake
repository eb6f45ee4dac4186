# ozk_screen_test(<test>): makes a screen test of an ozk_add_test target.
# The test links the screen kit and finds the lookup components the build
# makes (ScreenFixture registers them in a registry file of its own).
function(ozk_screen_test name)
  target_link_libraries(${name} PRIVATE ozk_screen_kit)
  target_compile_definitions(${name} PRIVATE
    OZK_TEST_PRJTORVO="$<TARGET_FILE:PrjTorvo>"
    OZK_TEST_PRJPELSA="$<TARGET_FILE:PrjPelsa>"
    OZK_TEST_PRJSANSYO="$<TARGET_FILE:PrjSansyo>")
  add_dependencies(${name} PrjTorvo PrjPelsa PrjSansyo)
endfunction()
