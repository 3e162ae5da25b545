/*
 * Holds the constant rows from which the name tables, the code maps, the canonical order and the
 * New Testament set are built. The English name, or the key of a further book, ties everything
 * together: names in two languages belong to the same book because they share a row. Row position
 * carries meaning in both arrays, as the canonical index in the first and as the precedence of
 * equal names in the second. The strings are compared exactly during conversion, so changing one
 * character stops the old spelling from being recognised.
 */
#pragma once
// The book-name tables: the 66 books in canonical order with their short code and their names in
// Amharic, Afaan Oromo and Tigrinya, and the further books that only the English and Amharic tables
// know. Eight Afaan Oromo names carry U+2019 (’), not the ASCII apostrophe. Private to the book-name
// and abbreviation routines.

struct CanonicalBook
{
    // Serves both as the key in every language's table and as the English display name, so it must
    // be unique. Chapter keys are also searched by it, as in "Psalms 23".
    const char16_t *english;
    // Must be unique, since the map from code to name is built by inserting under it, and a
    // repeated code would replace the earlier book. It holds neither blank nor dot, even for
    // numbered books: "1 Samuel" has "1Sam". For some short names, such as Ruth and Mark, it
    // equals the English name.
    const char16_t *code;
    // The number stands last, as a word, in Samuel, Kings and Chronicles ("መጽሐፈ ሳሙኤል ቀዳማዊ") but
    // first, as "1ኛ", in the numbered letters, so it cannot be read from a fixed place.
    const char16_t *amharic;
    // A name typed with the ASCII apostrophe does not equal the stored one in convertBookName and
    // comes back unconverted.
    const char16_t *oromo;
    // May equal the Amharic name, as for Genesis, because a reverse lookup searches one language's
    // table at a time. Within this column each name must differ, or the later book could not be
    // found by name.
    const char16_t *tigrinya;
};

// A book outside the 66: it has no code, no canonical index and no chapter count. Its rows enter
// the "en" and "am" tables after the canonical ones.
struct FurtherBook
{
    // Takes the place of the English name in lookups and is what a conversion to "en" returns.
    // Several keys may name one book.
    const char16_t *key;
    // Display name only, given by getBookNameInLanguage for "en"; it can differ from the key, as
    // "2 Ezra" shows "2 Esdras".
    const char16_t *english;
    const char16_t *amharic;
};

// The position of a row is the canonical index, shared with BOOK_ORDER, the chapter counts in
// bookChapterCount and the New Testament range from 39 to 65. Moving a row means changing those
// two in step. With the fixed bound of 66, an extra row does not compile, but a removed one does
// and leaves null pointers in the last place.
inline constexpr CanonicalBook canonicalBooks[66] = {
    {u"Genesis", u"Gen", u"ኦሪት ዘፍጥረት", u"Seera Uumamaa", u"ኦሪት ዘፍጥረት"},
    {u"Exodus", u"Exod", u"ኦሪት ዘጸአት", u"Seera Ba’uu", u"ኦሪት ዘጸአት"},
    {u"Leviticus", u"Lev", u"ኦሪት ዘሌዋውያን", u"Seera Lewwootaa", u"ኦሪት ዘሌዋውያን"},
    {u"Numbers", u"Num", u"ኦሪት ዘኍልቍ", u"Seera Lakkoobsaa", u"ኦሪት ዘሁልቊ"},
    {u"Deuteronomy", u"Deut", u"ኦሪት ዘዳግም", u"Seera Keessa Deebii", u"ኦሪት ዘዳግም"},
    {u"Joshua", u"Josh", u"መጽሐፈ ኢያሱ ወልደ ነዌ", u"Macaafa Iyaasuu", u"መጽሓፍ እያሱ"},
    {u"Judges", u"Judg", u"መጽሐፈ መሣፍንት", u"Macaafa Abboota Firdii", u"መጽሓፍ መሳፍንቲ"},
    {u"Ruth", u"Ruth", u"መጽሐፈ ሩት", u"Macaafa Ruut", u"መጽሓፍ ሩት"},
    {u"1 Samuel", u"1Sam", u"መጽሐፈ ሳሙኤል ቀዳማዊ", u"1 Macaafa Saamu’el", u"1ይ ሳሙኤል"},
    {u"2 Samuel", u"2Sam", u"መጽሐፈ ሳሙኤል ካልዕ", u"2 Macaafa Saamu’el", u"2ይ ሳሙኤል"},
    {u"1 Kings", u"1Kgs", u"መጽሐፈ ነገሥት ቀዳማዊ", u"1 Macaafa Moototaa", u"1ይ ነገስት"},
    {u"2 Kings", u"2Kgs", u"መጽሐፈ ነገሥት ካልዕ", u"2 Macaafa Moototaa", u"2ይ ነገስት"},
    {u"1 Chronicles", u"1Chr", u"መጽሐፈ ዜና መዋዕል ቀዳማዊ", u"1 Macaafa Seenaa Baraa", u"1ይ ዜና መዋእል"},
    {u"2 Chronicles", u"2Chr", u"መጽሐፈ ዜና መዋዕል ካልዕ", u"2 Macaafa Seenaa Baraa", u"2ይ ዜና መዋእል"},
    {u"Ezra", u"Ezra", u"መጽሐፈ ዕዝራ", u"Macaafa Izraa", u"መጽሓፍ እዝራ"},
    {u"Nehemiah", u"Neh", u"መጽሐፈ ነህምያ", u"Macaafa Nahimiiyaa", u"መጽሓፍ ነህምያ"},
    {u"Esther", u"Esth", u"መጽሐፈ አስቴር", u"Macaafa Asteer", u"መጽሓፍ ኣስቴር"},
    {u"Job", u"Job", u"መጽሐፈ ኢዮብ", u"Macaafa Iyoob", u"መጽሓፍ እዮብ"},
    {u"Psalms", u"Ps", u"መዝሙረ ዳዊት", u"Macaafa Faarfannaa", u"መዝሙር ዳዊት"},
    {u"Proverbs", u"Prov", u"መጽሐፈ ምሳሌ", u"Macaafa Fakkeenyaa", u"መጽሓፍ ምሳሌ"},
    {u"Ecclesiastes", u"Eccl", u"መጽሐፈ መክብብ", u"Macaafa Lallabaa", u"መጽሓፍ መክብብ"},
    {u"Song of Solomon", u"Song", u"መኃልየ መኃልይ ዘሰሎሞን", u"Wedduu Weedduu Caalu", u"መሃልየ መሃልይ"},
    {u"Isaiah", u"Isa", u"ትንቢተ ኢሳይያስ", u"Isaayaas Raajichaa", u"ትንቢት ኢሳይያስ"},
    {u"Jeremiah", u"Jer", u"ትንቢተ ኤርምያስ", u"Ermiyaas Raajichaa", u"ትንቢት ኤርምያስ"},
    {u"Lamentations", u"Lam", u"ሰቆቃው ኤርምያስ", u"Faaruu Ermiyaas", u"ድጒዓ ኤርምያስ"},
    {u"Ezekiel", u"Ezek", u"ትንቢተ ሕዝቅኤል", u"Hisqi’el Raajichaa", u"ትንቢት ህዝቅኤ"},
    {u"Daniel", u"Dan", u"ትንቢተ ዳንኤል", u"Daani’el Raajichaa", u"ትንቢት ዳንኤል"},
    {u"Hosea", u"Hos", u"ትንቢተ ሆሴዕ", u"Hose’aa Raajichaa", u"ትንቢት ሆሴእ"},
    {u"Joel", u"Joel", u"ትንቢተ ኢዮኤል", u"Yo’el Raajichaa", u"ትንቢት ዮኤል"},
    {u"Amos", u"Amos", u"ትንቢተ አሞጽ", u"Amos Raajichaa", u"ትንቢት ኣሞጽ"},
    {u"Obadiah", u"Obad", u"ትንቢተ አብድዩ", u"Obaadiyaa Raajichaa", u"ትንቢት ኦብድያ"},
    {u"Jonah", u"Jonah", u"ትንቢተ ዮናስ", u"Yoonaas Raajichaa", u"ትንቢት ዮናስ"},
    {u"Micah", u"Mic", u"ትንቢተ ሚክያስ", u"Miikiyaas Raajichaa", u"ትንቢት ሚክያስ"},
    {u"Nahum", u"Nah", u"ትንቢተ ናሆም", u"Naahom Raajichaa", u"ትንቢት ናሆም"},
    {u"Habakkuk", u"Hab", u"ትንቢተ ዕንባቆም", u"Anbaaqom Raajichaa", u"ትንቢት ኣንባቆም"},
    {u"Zephaniah", u"Zeph", u"ትንቢተ ሶፎንያስ", u"Sefaaniyaa Raajichaa", u"ትንቢት ጸፎንያስ"},
    {u"Haggai", u"Hag", u"ትንቢተ ሐጌ", u"Haagee Raajichaa", u"ትንቢት ሃጌ"},
    {u"Zechariah", u"Zech", u"ትንቢተ ዘካርያስ", u"Zakaariyaas Raajichaa", u"ትንቢት ዘካርያስ"},
    {u"Malachi", u"Mal", u"ትንቢተ ሚልክያስ", u"Miilkiyaas Raajichaa", u"ትንቢት ሚልክያስ"},
    {u"Matthew", u"Matt", u"የማቴዎስ ወንጌል", u"Wangeela Maatewos", u"ወንጌል ማቴዎስ"},
    {u"Mark", u"Mark", u"የማርቆስ ወንጌል", u"Wangeela Maarqos", u"ወንጌል ማርቆስ"},
    {u"Luke", u"Luke", u"የሉቃስ ወንጌል", u"Wangeela Luqaas", u"ወንጌል ሉቃስ"},
    {u"John", u"John", u"የዮሐንስ ወንጌል", u"Wangeela Yohannis", u"ወንጌል ዮሃንስ"},
    {u"Acts", u"Acts", u"የሐዋርያት ሥራ", u"Hojii Ergamootaa", u"ግብሪ ሃዋርያት"},
    {u"Romans", u"Rom", u"ወደ ሮሜ ሰዎች", u"Gara Warra Roomaa", u"ናብ ሰብ ሮሜ"},
    {u"1 Corinthians", u"1Cor", u"1ኛ ወደ ቆሮንቶስ ሰዎች", u"1 Gara Warra Qorontos", u"1ይ ቆረንቶስ"},
    {u"2 Corinthians", u"2Cor", u"2ኛ ወደ ቆሮንቶስ ሰዎች", u"2 Gara Warra Qorontos", u"2ይ ቆረንቶስ"},
    {u"Galatians", u"Gal", u"ወደ ገላትያ ሰዎች", u"Gara Warra Galaatiyaa", u"ገላትያ"},
    {u"Ephesians", u"Eph", u"ወደ ኤፌሶን ሰዎች", u"Gara Warra Efesoon", u"ኤፌሶን"},
    {u"Philippians", u"Phil", u"ወደ ፊልጵስዩስ ሰዎች", u"Gara Warra Filiphisiiyus", u"ፊልጲ"},
    {u"Colossians", u"Col", u"ወደ ቆላስይስ ሰዎች", u"Gara Warra Qolosaayis", u"ቆሎሴ"},
    {u"1 Thessalonians", u"1Thess", u"1ኛ ወደ ተሰሎንቄ ሰዎች", u"1 Gara Warra Tasaloniiqee", u"1ይ ተሰሎንቄ"},
    {u"2 Thessalonians", u"2Thess", u"2ኛ ወደ ተሰሎንቄ ሰዎች", u"2 Gara Warra Tasaloniiqee", u"2ይ ተሰሎንቄ"},
    {u"1 Timothy", u"1Tim", u"1ኛ ወደ ጢሞቴዎስ", u"1 Gara Ximotewos", u"1ይቲ ጢሞቴዎስ"},
    {u"2 Timothy", u"2Tim", u"2ኛ ወደ ጢሞቴዎስ", u"2 Gara Ximotewos", u"2ይቲ ጢሞቴዎስ"},
    {u"Titus", u"Titus", u"ወደ ቲቶ", u"Gara Tiitoos", u"ቲቶስ"},
    {u"Philemon", u"Phlm", u"ወደ ፊልሞና", u"Gara Filemon", u"ፊልሞን"},
    {u"Hebrews", u"Heb", u"ወደ ዕብራውያን", u"Gara Ibrootaa", u"እብራውያን"},
    {u"James", u"Jas", u"የያዕቆብ መልእክት", u"Ergaa Yaaqoob", u"ያእቆብ"},
    {u"1 Peter", u"1Pet", u"1ኛ የጴጥሮስ መልእክት", u"1 Ergaa Phexros", u"1ይ ጴጥሮስ"},
    {u"2 Peter", u"2Pet", u"2ኛ የጴጥሮስ መልእክት", u"2 Ergaa Phexros", u"2ይ ጴጥሮስ"},
    {u"1 John", u"1John", u"1ኛ የዮሐንስ መልእክት", u"1 Ergaa Yohannis", u"1ይ ዮሃንስ"},
    {u"2 John", u"2John", u"2ኛ የዮሐንስ መልእክት", u"2 Ergaa Yohannis", u"2ይ ዮሃንስ"},
    {u"3 John", u"3John", u"3ኛ የዮሐንስ መልእክት", u"3 Ergaa Yohannis", u"3ይ ዮሃንስ"},
    {u"Jude", u"Jude", u"የይሁዳ መልእክት", u"Ergaa Yihudaa", u"መልእኽቲ ይሁዳ"},
    {u"Revelation", u"Rev", u"የዮሐንስ ራእይ", u"Mul’ata Yohannis", u"ራእይ ዮሃንስ"},
};

// Where rows share an Amharic name, the first one wins the reverse lookup: "1ኛ መቃብያን" gives "1MA"
// rather than "1 Maccabees", and "ጥበበ ሰሎሞን" gives "Wisdom of Solomon" rather than "Book of
// Wisdom". Reordering such rows changes the keys that conversions return.
inline constexpr FurtherBook furtherBooks[18] = {
    {u"1MA", u"1 Maccabees", u"1ኛ መቃብያን"},
    {u"2MA", u"2 Maccabees", u"2ኛ መቃብያን"},
    {u"1 Maccabees", u"1 Maccabees", u"1ኛ መቃብያን"},
    {u"2 Maccabees", u"2 Maccabees", u"2ኛ መቃብያን"},
    {u"3 Maccabees", u"3 Maccabees", u"3ኛ መቃብያን"},
    {u"Tobit", u"Tobit", u"መጽሐፈ ጦቢት"},
    {u"Judith", u"Judith", u"መጽሐፈ ዮዲት"},
    {u"Baruch", u"Baruch", u"መጽሐፈ ባሮክ"},
    {u"Sirach", u"Sirach", u"መጽሐፈ ሲራክ"},
    {u"Wisdom of Solomon", u"Wisdom of Solomon", u"ጥበበ ሰሎሞን"},
    {u"Book of Wisdom", u"Wisdom of Solomon", u"ጥበበ ሰሎሞን"},
    {u"Enoch", u"Enoch", u"መጽሐፈ ሄኖክ"},
    {u"Jubilees", u"Jubilees", u"መጽሐፈ ኩፋሌ"},
    {u"Ezra Sutuel", u"Ezra Sutuel", u"ዕዝራ ሱቱኤል"},
    {u"2 Ezra", u"2 Esdras", u"ዕዝራ ካልዕ"},
    {u"Reproof", u"Reproof", u"መጽሐፈ ተግሣጽ"},
    {u"Addition to Jeremiah", u"Addition to Jeremiah", u"ተረፈ ኤርምያስ"},
    {u"Addition to Baruch", u"Addition to Baruch", u"ተረፈ ባሮክ"},
};
