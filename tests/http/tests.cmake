veltrane_add_test(tst_httpclient SOURCES http/tst_httpclient.cpp)
veltrane_add_test(tst_localserver SOURCES http/tst_localserver.cpp)
