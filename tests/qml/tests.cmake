veltrane_add_test(tst_rootview SOURCES qml/tst_rootview.cpp)
veltrane_add_test(tst_themesmoke SOURCES qml/tst_themesmoke.cpp)
veltrane_add_test(tst_accountgate SOURCES qml/tst_accountgate.cpp)
# The probe runs only as the child of tst_qmlwarningguard.
veltrane_add_test(tst_qmlwarningguard SOURCES qml/tst_qmlwarningguard.cpp qml/qmlwarningprobe.cpp)
veltrane_add_test(tst_profilesyncviews SOURCES qml/tst_profilesyncviews.cpp)
