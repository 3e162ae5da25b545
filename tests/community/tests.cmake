veltrane_add_test(tst_communityrecords SOURCES community/tst_communityrecords.cpp)
veltrane_add_test(tst_communityserver SOURCES community/tst_communityserver.cpp)
veltrane_add_test(tst_communityprovider SOURCES community/tst_communityprovider.cpp)
veltrane_add_test(tst_communityviews SOURCES community/tst_communityviews.cpp)
veltrane_add_test(tst_communityfeed SOURCES community/tst_communityfeed.cpp)
veltrane_add_test(tst_communitypage SOURCES community/tst_communitypage.cpp)
# A small load on the community action of the local server (50 clients x 200 requests by hand).
add_test(NAME community_load COMMAND community-loadtest --server $<TARGET_FILE:local-server> --clients 5 --requests 20)
set_tests_properties(community_load PROPERTIES TIMEOUT 300)
