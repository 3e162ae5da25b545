veltrane_add_test(tst_colorscheme SOURCES styles/tst_colorscheme.cpp)
veltrane_add_test(tst_apptheme SOURCES styles/tst_apptheme.cpp)
veltrane_add_test(tst_dialogbuttons SOURCES styles/tst_dialogbuttons.cpp)
