# The include check reads sources only: its program links Qt alone, not the application library, so
# that it adds next to nothing to a cold build.
add_executable(tst_layers layers/tst_layers.cpp layers/LayerCheck.cpp layers/LayerCheck.h)
target_link_libraries(tst_layers PRIVATE Qt6::Core Qt6::Test)
veltrane_quick_build(tst_layers)
add_test(NAME tst_layers COMMAND tst_layers)
set_tests_properties(tst_layers PROPERTIES TIMEOUT 60 ENVIRONMENT "VELTRANE_SOURCE_DIR=${CMAKE_SOURCE_DIR}")
