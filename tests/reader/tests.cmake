veltrane_add_test(tst_navigation SOURCES reader/tst_navigation.cpp reader/ReaderFixture.h)
veltrane_add_test(tst_highlightpainter SOURCES reader/tst_highlightpainter.cpp)
veltrane_add_test(tst_chaptermodel SOURCES reader/tst_chaptermodel.cpp)
veltrane_add_test(tst_chapterview SOURCES reader/tst_chapterview.cpp)
veltrane_add_test(tst_dailyverse SOURCES reader/tst_dailyverse.cpp)

# A window of chapter views on the built-in text, for screenshots (not run by ctest).
veltrane_add_viewer(chapter-viewer SOURCES reader/chapter_viewer.cpp reader/ReaderFixture.h)
