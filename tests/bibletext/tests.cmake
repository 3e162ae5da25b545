veltrane_add_test(tst_searchnormalizer SOURCES bibletext/tst_searchnormalizer.cpp)
veltrane_add_test(tst_booknames SOURCES bibletext/tst_booknames.cpp)
veltrane_add_test(tst_geezdates SOURCES bibletext/tst_geezdates.cpp)
veltrane_add_test(tst_verseformat SOURCES bibletext/tst_verseformat.cpp)
veltrane_add_test(tst_versiontext SOURCES bibletext/tst_versiontext.cpp)
# Its whole-text check is skipped when the build used the small Amharic sample.
veltrane_add_test(tst_versionloading SOURCES bibletext/tst_versionloading.cpp)
veltrane_add_test(tst_redletters SOURCES bibletext/tst_redletters.cpp)
veltrane_add_test(tst_outsidetext SOURCES bibletext/tst_outsidetext.cpp)
