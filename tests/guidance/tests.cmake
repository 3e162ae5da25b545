veltrane_add_test(tst_tour SOURCES guidance/tst_tour.cpp)
veltrane_add_test(tst_tourview SOURCES guidance/tst_tourview.cpp readerpage/ReaderPageFixture.h)
veltrane_add_test(tst_tutorial SOURCES guidance/tst_tutorial.cpp readerpage/ReaderPageFixture.h)
