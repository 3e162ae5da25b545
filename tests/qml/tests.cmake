veltrane_add_test(tst_rootview SOURCES qml/tst_rootview.cpp)
veltrane_add_test(tst_themesmoke SOURCES qml/tst_themesmoke.cpp)
veltrane_add_test(tst_accountgate SOURCES qml/tst_accountgate.cpp)
