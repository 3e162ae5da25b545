veltrane_add_test(tst_appmessages SOURCES l10n/tst_appmessages.cpp)
veltrane_add_test(tst_interfacetexts SOURCES l10n/tst_interfacetexts.cpp l10n/InterfaceTextCheck.cpp
  ENV VELTRANE_SOURCE_DIR=${CMAKE_SOURCE_DIR})
