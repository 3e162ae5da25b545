veltrane_add_test(tst_searchlogic SOURCES search/tst_searchlogic.cpp)
veltrane_add_test(tst_searchpage SOURCES search/tst_searchpage.cpp search/SearchFixture.h)
veltrane_add_test(tst_topics SOURCES search/tst_topics.cpp search/SearchFixture.h)
veltrane_add_test(tst_bookspage SOURCES search/tst_bookspage.cpp search/SearchFixture.h)
veltrane_add_test(tst_searchviews SOURCES search/tst_searchviews.cpp search/SearchFixture.h)

# A window of the search views on the build's data, for screenshots (not run by ctest).
veltrane_add_viewer(search-viewer SOURCES search/search_viewer.cpp)
