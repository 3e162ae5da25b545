veltrane_add_test(tst_audiosources SOURCES audio/tst_audiosources.cpp)
veltrane_add_test(tst_audioplayer SOURCES audio/tst_audioplayer.cpp audio/AudioTestFixture.h)
veltrane_add_test(tst_audiodownloads SOURCES audio/tst_audiodownloads.cpp audio/AudioTestFixture.h)
veltrane_add_test(tst_audiomediaplayer SOURCES audio/tst_audiomediaplayer.cpp audio/AudioTestFixture.h)
veltrane_add_test(tst_audioviews SOURCES audio/tst_audioviews.cpp audio/AudioTestFixture.h)

# A reader-like window playing the data step's recordings, for screenshots (not run by ctest).
add_executable(audio-viewer audio/audio_viewer.cpp reader/ReaderFixture.h)
target_link_libraries(audio-viewer PRIVATE app veltrane_testsupport)
