veltrane_add_test(tst_dailyverseselection SOURCES daily/tst_dailyverseselection.cpp daily/DailyVerseFixture.h)
veltrane_add_test(tst_notifications SOURCES daily/tst_notifications.cpp daily/DailyVerseFixture.h
                  support/RecordingNotificationLayer.h)
