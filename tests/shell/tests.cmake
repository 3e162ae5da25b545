veltrane_add_test(tst_glasskit SOURCES shell/tst_glasskit.cpp)
veltrane_add_test(tst_desktoplayout SOURCES shell/tst_desktoplayout.cpp)
veltrane_add_test(tst_feedback SOURCES shell/tst_feedback.cpp)
veltrane_add_test(tst_workspacestate SOURCES shell/tst_workspacestate.cpp)
veltrane_add_test(tst_shellviews SOURCES shell/tst_shellviews.cpp)
veltrane_add_test(tst_startup SOURCES shell/tst_startup.cpp)
veltrane_add_test(tst_notificationrefresh SOURCES shell/tst_notificationrefresh.cpp readingstate/ReadingStateFixture.h)
veltrane_add_test(tst_rowlistmodel SOURCES shell/tst_rowlistmodel.cpp)
# The whole application against the local server: every full-window page left by Escape, every sheet
# closed by it (one start of the application for each area of the window).
veltrane_add_test(tst_escapewalk SOURCES shell/tst_escapewalk.cpp readerpage/ReaderPageFixture.h TIMEOUT 900)
