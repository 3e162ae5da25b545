veltrane_add_test(tst_preferencestore SOURCES platform/tst_preferencestore.cpp)
veltrane_add_test(tst_platformbasics SOURCES platform/tst_platformbasics.cpp)
veltrane_add_test(tst_appearanceplatform SOURCES platform/tst_appearanceplatform.cpp
  LAUNCHER dbus-run-session --)
