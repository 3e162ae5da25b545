veltrane_add_test(tst_navigation SOURCES reader/tst_navigation.cpp reader/ReaderFixture.h)
