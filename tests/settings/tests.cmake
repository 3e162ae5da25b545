veltrane_add_test(tst_settingsstate SOURCES settings/tst_settingsstate.cpp)
veltrane_add_test(tst_settingsaccount SOURCES settings/tst_settingsaccount.cpp)
# The walk takes the screen saver's name on a private session bus.
veltrane_add_test(tst_settingswalk SOURCES settings/tst_settingswalk.cpp TIMEOUT 600
  LAUNCHER dbus-run-session --)
