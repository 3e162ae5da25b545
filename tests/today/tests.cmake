veltrane_add_test(tst_todaystate SOURCES today/tst_todaystate.cpp today/TodayFixture.h plans/PlanFixture.h)
veltrane_add_test(tst_todayviews SOURCES today/tst_todayviews.cpp today/TodayFixture.h)
