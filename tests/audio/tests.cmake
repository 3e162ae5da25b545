veltrane_add_test(tst_audiosources SOURCES audio/tst_audiosources.cpp)
veltrane_add_test(tst_audioplayer SOURCES audio/tst_audioplayer.cpp audio/AudioTestFixture.h)
veltrane_add_test(tst_audiodownloads SOURCES audio/tst_audiodownloads.cpp audio/AudioTestFixture.h)
veltrane_add_test(tst_audiomediaplayer SOURCES audio/tst_audiomediaplayer.cpp audio/AudioTestFixture.h)
veltrane_add_test(tst_audioviews SOURCES audio/tst_audioviews.cpp audio/AudioTestFixture.h)

# A reader-like window playing the data step's recordings, for screenshots (not run by ctest).
veltrane_add_viewer(audio-viewer SOURCES audio/audio_viewer.cpp reader/ReaderFixture.h)
