veltrane_add_test(tst_streakservice SOURCES streak/tst_streakservice.cpp)
veltrane_add_test(tst_streakviews SOURCES streak/tst_streakviews.cpp)

# A window of the streak's views with a stored streak, for screenshots (not run by ctest).
veltrane_add_viewer(streak-viewer SOURCES streak/streak_viewer.cpp)
