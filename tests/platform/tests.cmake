veltrane_add_test(tst_preferencestore SOURCES platform/tst_preferencestore.cpp)
veltrane_add_test(tst_platformbasics SOURCES platform/tst_platformbasics.cpp)
veltrane_add_test(tst_appearanceplatform SOURCES platform/tst_appearanceplatform.cpp
  LAUNCHER dbus-run-session --)

# The system credential store, twice: with a real keyring in a private D-Bus session (never the
# user's own, never a password prompt), and with no session bus at all.
veltrane_add_test(tst_credentialstore SOURCES platform/tst_credentialstore.cpp
  LAUNCHER ${CMAKE_CURRENT_SOURCE_DIR}/support/with-keyring.sh
  ENV VELTRANE_CREDENTIAL_TEST=keyring)
get_test_property(tst_credentialstore ENVIRONMENT credential_test_env)
list(REMOVE_ITEM credential_test_env VELTRANE_CREDENTIAL_TEST=keyring)
add_test(NAME tst_credentialstore_nobus
  COMMAND env -u DBUS_SESSION_BUS_ADDRESS -u DISPLAY -u WAYLAND_DISPLAY -u XDG_RUNTIME_DIR
          $<TARGET_FILE:tst_platform> tst_credentialstore)
set_tests_properties(tst_credentialstore_nobus PROPERTIES TIMEOUT 300
  ENVIRONMENT "${credential_test_env};VELTRANE_CREDENTIAL_TEST=nobus")
veltrane_add_test(tst_filepicker SOURCES platform/tst_filepicker.cpp)
veltrane_add_test(tst_shareservice SOURCES platform/tst_shareservice.cpp)
veltrane_add_test(tst_appfolderlinks SOURCES platform/tst_appfolderlinks.cpp)
veltrane_add_test(tst_singleflight SOURCES platform/tst_singleflight.cpp)
veltrane_add_test(tst_storecrash SOURCES platform/tst_storecrash.cpp TIMEOUT 600)
