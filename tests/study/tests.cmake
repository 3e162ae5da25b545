veltrane_add_test(tst_commentary SOURCES study/tst_commentary.cpp)
veltrane_add_test(tst_compareversions SOURCES study/tst_compareversions.cpp)
veltrane_add_test(tst_studycenter SOURCES study/tst_studycenter.cpp)
veltrane_add_test(tst_studyviews SOURCES study/tst_studyviews.cpp study/StudyViewsFixture.h)
