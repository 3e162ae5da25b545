veltrane_add_test(tst_carddesign SOURCES studio/tst_carddesign.cpp)
veltrane_add_test(tst_studiostate SOURCES studio/tst_studiostate.cpp daily/DailyVerseFixture.h)
veltrane_add_test(tst_studioviews SOURCES studio/tst_studioviews.cpp studio/StudioFixture.h daily/DailyVerseFixture.h)
