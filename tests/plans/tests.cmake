veltrane_add_test(tst_readingplans SOURCES plans/tst_readingplans.cpp plans/PlanFixture.h)
veltrane_add_test(tst_planstates SOURCES plans/tst_planstates.cpp plans/PlanCommunity.h)
veltrane_add_test(tst_planviews SOURCES plans/tst_planviews.cpp plans/PlanViewsFixture.h plans/PlanCommunity.h)
