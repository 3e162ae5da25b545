# Host logic shared with the Windows build (which runs the same cases under Wine, platform/win32).
veltrane_add_test(tst_hostlogic SOURCES host/tst_hostlogic.cpp LIBS veltrane_hostcommon)
veltrane_add_test(tst_xdgschemehandler SOURCES host/tst_xdgschemehandler.cpp LIBS veltrane_hostlinux)

# Stand-ins for data/app.so: one that prints its arguments and fails its root view, one without
# the entry point.
foreach(standIn tst_standinapp tst_standinapp_noentry)
  add_library(${standIn} SHARED host/StandInApp.cpp)
  set_target_properties(${standIn} PROPERTIES PREFIX "" SUFFIX ".so" CXX_VISIBILITY_PRESET hidden)
endforeach()
target_compile_definitions(tst_standinapp_noentry PRIVATE STAND_IN_WITHOUT_ENTRY)

veltrane_add_test(tst_hostprocess SOURCES host/tst_hostprocess.cpp
  ENV VELTRANE_HOST_EXE=$<TARGET_FILE:Veltrane>
      VELTRANE_STAND_IN_APP=$<TARGET_FILE:tst_standinapp>
      VELTRANE_STAND_IN_NO_ENTRY=$<TARGET_FILE:tst_standinapp_noentry>)
add_dependencies(tst_host Veltrane tst_standinapp tst_standinapp_noentry)

# On a virtual X display with a private session bus, where the stand-in portal lives.
veltrane_add_test(tst_hostwindow SOURCES host/tst_hostwindow.cpp LIBS ${VELTRANE_XCB_LIBRARY} Qt6::DBus
  LAUNCHER dbus-run-session -- xvfb-run -a -s "-screen 0 1600x1000x24"
  ENV VELTRANE_HOST_EXE=$<TARGET_FILE:Veltrane>)
