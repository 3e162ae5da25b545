veltrane_add_test(tst_commentary SOURCES study/tst_commentary.cpp)
