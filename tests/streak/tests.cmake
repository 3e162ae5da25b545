veltrane_add_test(tst_streakservice SOURCES streak/tst_streakservice.cpp)
veltrane_add_test(tst_streakviews SOURCES streak/tst_streakviews.cpp)

# A window of the streak's views with a stored streak, for screenshots (not run by ctest).
add_executable(streak-viewer streak/streak_viewer.cpp)
target_link_libraries(streak-viewer PRIVATE app veltrane_testsupport)
