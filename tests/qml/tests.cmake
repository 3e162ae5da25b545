veltrane_add_test(tst_rootview SOURCES qml/tst_rootview.cpp)
