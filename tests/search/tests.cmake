veltrane_add_test(tst_searchlogic SOURCES search/tst_searchlogic.cpp)
veltrane_add_test(tst_searchpage SOURCES search/tst_searchpage.cpp search/SearchFixture.h)
veltrane_add_test(tst_topics SOURCES search/tst_topics.cpp search/SearchFixture.h)
veltrane_add_test(tst_bookspage SOURCES search/tst_bookspage.cpp search/SearchFixture.h)
