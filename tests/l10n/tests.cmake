veltrane_add_test(tst_appmessages SOURCES l10n/tst_appmessages.cpp)
