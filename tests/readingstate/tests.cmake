veltrane_add_test(tst_marks SOURCES readingstate/tst_marks.cpp)
veltrane_add_test(tst_notes SOURCES readingstate/tst_notes.cpp)
veltrane_add_test(tst_userdata SOURCES readingstate/tst_userdata.cpp)
