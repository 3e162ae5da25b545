veltrane_add_test(tst_readerstartup SOURCES readerpage/tst_readerstartup.cpp readerpage/ReaderPageFixture.h)
veltrane_add_test(tst_readerbody SOURCES readerpage/tst_readerbody.cpp readerpage/ReaderPageFixture.h)
veltrane_add_test(tst_splitview SOURCES readerpage/tst_splitview.cpp readerpage/ReaderPageFixture.h)
veltrane_add_test(tst_historysheet SOURCES readerpage/tst_historysheet.cpp readerpage/ReaderPageFixture.h)
veltrane_add_test(tst_readerview SOURCES readerpage/tst_readerview.cpp readerpage/ReaderViewFixture.h readerpage/ReaderPageFixture.h)
veltrane_add_test(tst_readertools SOURCES readerpage/tst_readertools.cpp readerpage/ReaderViewFixture.h readerpage/ReaderPageFixture.h)
# The whole application against the local server, walked through as a reader uses it.
veltrane_add_test(tst_readerwalk SOURCES readerpage/tst_readerwalk.cpp readerpage/ReaderPageFixture.h TIMEOUT 600)
