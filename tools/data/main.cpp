// The data step: writes the built-in assets and the version files that the local server offers.
//
//   veltrane-datastep --amh FILE --assets DIR --release-dir DIR [--mod2imp PATH --sword ID=MODULE ...]
//                     [--cross-references MODULE] [--strongs HEBREW_MODULE,GREEK_MODULE]
//   veltrane-datastep --amh FILE --audio-timings FILE --server-files DIR --espeak PATH --lame PATH
//
// --amh          the Amharic version text: gzip-compressed JSON (amh.json.gz) or plain JSON (the sample)
// --assets       receives bibles/amh.bin, version_manifest.json, red_letter_spans.json,
//                reading_plans.json, strongs_lexicon.json and strongs_lexicon_NOTICE.txt
// --release-dir  receives <id in lower case>.json for every SWORD version converted, and with --strongs
//                strongs.sqlite and kjv_strongs_grouped.json
// --sword        a version to convert from a SWORD module with mod2imp, e.g. KJV=engKJV2006eb; the
//                red-letter spans and the Strong's numbers come from the KJV
// --strongs      the SWORD dictionary modules of Strong's Hebrew and Greek (StrongsHebrew,StrongsGreek);
//                without them the lexicon asset is empty
// --audio-timings  the second form: speaks chapters of the Amharic text into MP3 files of the outside
//                audio service under --server-files and writes their verse timings to this file
// --naves        the SWORD module of Nave's Topical Bible ("Nave"): assets/topics/topics.json, whole
//                chapters counted in the KJV's verses (so the KJV must be converted too)
// --cross-references  a SWORD commentary whose notes' scripture references become
//                cross_references.sqlite in the release folder; needs the KJV among the --sword versions
// --commentaries the commentary file (gzip or plain JSON): early_fathers_commentaries_json.json and the
//                drawn church_fathers_portraits.png in the release folder

#include "AudioChapters.h"
#include "Commentaries.h"
#include "CrossReferences.h"
#include "NaveTopics.h"
#include "ReadingPlans.h"
#include "StrongsData.h"
#include "SwordText.h"
#include "platform/Gzip.h"
#include "utils/BookNameTables.h"
#include "utils/CommentaryPortraits.h"
#include "utils/TextScramble.h"

#include <QGuiApplication>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSaveFile>
#include <cstdio>
#include <stdexcept>

namespace {
using SwordText::OJson;

struct VersionInfo
{
    const char *id;
    const char *name;
    const char *description;
    const char *language;
};

// The manifest entries, in display order. AMH is built in; the others are listed when converted.
const VersionInfo knownVersions[] = {
    {"AMH", "አማርኛ መጽሐፍ ቅዱስ", "The 1962 Amharic Bible, built in", "am"},
    {"KJV", "King James Version", "English, the King James text of 1611 in its 1769 edition", "en"},
    {"WEB", "World English Bible", "English, a modern public-domain translation", "en"},
};

[[noreturn]] void fail(const QString &message)
{
    throw std::runtime_error(message.toStdString());
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        fail(QStringLiteral("cannot read %1: %2").arg(path, file.errorString()));
    return file.readAll();
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        fail(QStringLiteral("cannot write %1: %2").arg(path, file.errorString()));
    std::printf("data step: wrote %s (%lld bytes)\n", qPrintable(path), static_cast<long long>(bytes.size()));
}

QByteArray dump(const OJson &json)
{
    const std::string text = json.dump(-1, ' ', false, OJson::error_handler_t::strict);
    return QByteArray(text.data(), qsizetype(text.size()));
}

// The Amharic text as given (gzip or plain), checked to be a JSON object of books.
QByteArray readAmharicText(const QString &path)
{
    QByteArray bytes = readFile(path);
    if (bytes.startsWith("\x1f\x8b"))
        bytes = Gzip::gunzip(bytes);
    OJson json;
    try {
        json = OJson::parse(bytes.constData(), bytes.constData() + bytes.size());
    } catch (const OJson::exception &e) {
        fail(QStringLiteral("%1 is not JSON: %2").arg(path, QString::fromUtf8(e.what())));
    }
    if (!json.is_object() || json.empty())
        fail(path + QStringLiteral(" is not a version text (an object of books)"));
    std::printf("data step: Amharic text from %s: %zu books\n", qPrintable(path), json.size());
    return bytes;
}

QByteArray runMod2imp(const QString &mod2imp, const QString &module)
{
    QProcess process;
    process.start(mod2imp, {module});
    if (!process.waitForStarted(10000))
        fail(QStringLiteral("cannot start %1").arg(mod2imp));
    process.waitForFinished(-1);
    const QByteArray output = process.readAllStandardOutput();
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0 || !output.startsWith("$$$"))
        fail(QStringLiteral("%1 %2 failed: %3").arg(mod2imp, module, QString::fromLocal8Bit(process.readAllStandardError())));
    return output;
}

// (book index, chapter) -> the chapter's last verse.
NaveTopics::Versification versificationOf(const QList<SwordText::VerseRecord> &verses)
{
    QHash<QString, int> bookIndex;
    for (int i = 0; i < 66; ++i)
        bookIndex.insert(QString::fromUtf16(canonicalBooks[i].english), i);
    NaveTopics::Versification versification;
    for (const SwordText::VerseRecord &verse : verses) {
        int &last = versification[{bookIndex.value(verse.book), verse.chapter}];
        last = std::max(last, verse.verse);
    }
    return versification;
}

void writeCrossReferences(const QString &mod2imp, const QString &module, const QList<SwordText::VerseRecord> &kjvVerses,
                          const QString &path)
{
    if (kjvVerses.isEmpty())
        fail(QStringLiteral("--cross-references needs the KJV among the --sword versions"));
    const CrossReferences::Result result =
        CrossReferences::fromNotes(runMod2imp(mod2imp, module), CrossReferences::Versification::of(kjvVerses));
    CrossReferences::writeDatabase(path, result.links);
    std::printf("data step: cross references from %s: %lld links from %d verses; skipped %d unreadable forms, "
                "%d references to or from verses the KJV lacks, %d self-links, %d repeats\n",
                qPrintable(module), static_cast<long long>(result.links.size()), result.linkedVerses(),
                result.skipped.unreadable, result.skipped.missingVerses, result.skipped.selfLinks, result.skipped.repeats);
}

OJson manifestEntry(const VersionInfo &info)
{
    return {{"id", info.id},
            {"name", info.name},
            {"description", info.description},
            {"language", info.language},
            {"file", QString::fromLatin1(info.id).toLower().toStdString() + ".json"},
            {"cover_image", ""}};
}

// The packages the Strong's data comes from, with their terms as Debian states them.
QByteArray strongsNotice(bool withDictionaries)
{
    struct Source
    {
        const char *package;
        const char *supplies;
    };
    const Source sources[] = {
        {"sword-text-kjv", "the King James Version text with the Strong's number of each word (module engKJV2006eb)"},
        {"sword-dict-strongs-hebrew", "Strong's Hebrew dictionary: Hebrew words, transliterations, pronunciations and "
                                      "definitions (module StrongsHebrew)"},
        {"sword-dict-strongs-greek", "Strong's Greek dictionary: Greek words, transliterations, pronunciations, "
                                     "derivations and definitions (module StrongsGreek)"},
    };
    QByteArray text = "Dictionary sources\n\n"
                      "The Strong's numbers, the concordance and the offline dictionary of this program are "
                      "taken from James Strong's Exhaustive Concordance of the Bible (1890) and its Dictionaries of "
                      "Hebrew and Greek Words, as published in the public domain in the following Debian packages. "
                      "Derivations and definitions are shown as the dictionaries give them; the lists of KJV "
                      "renderings are counted from the King James text.\n";
    if (!withDictionaries)
        text += "\nThis build was made without the dictionaries; the offline dictionary is empty.\n";
    for (const Source &source : sources) {
        text += QByteArray("\n== ") + source.package + " ==\n" + source.supplies + ".\n";
        QFile copyright(QStringLiteral("/usr/share/doc/%1/copyright").arg(QLatin1String(source.package)));
        if (copyright.open(QIODevice::ReadOnly))
            text += "\n" + copyright.readAll().trimmed() + "\n";
        else
            text += "Terms: public domain.\n";
    }
    return text;
}

// The commentary file unpacked into the release folder, and the portrait picture drawn for the writers
// of the portrait table, which should be the file's 16 most quoted.
void writeCommentaries(const QString &path, const QString &releaseDir)
{
    QByteArray bytes = readFile(path);
    if (bytes.startsWith("\x1f\x8b"))
        bytes = Gzip::gunzip(bytes);
    const QList<QPair<QString, int>> writers = Commentaries::writersByQuotations(bytes);
    int quotations = 0;
    for (const auto &writer : writers)
        quotations += writer.second;
    std::printf("data step: commentaries from %s: %d quotations by %lld writers\n", qPrintable(path), quotations,
                static_cast<long long>(writers.size()));
    QStringList mostQuoted;
    for (const auto &writer : writers.mid(0, qsizetype(CommentaryPortraits::writers.size())))
        mostQuoted << writer.first;
    mostQuoted.sort();
    QStringList table;
    for (std::string_view writer : CommentaryPortraits::writers)
        table << QString::fromUtf8(writer.data(), qsizetype(writer.size()));
    if (mostQuoted != table)
        std::printf("data step: WARNING: the portrait table is not the file's most quoted writers (%s)\n",
                    qPrintable(mostQuoted.join(QStringLiteral(", "))));
    writeFile(QDir(releaseDir).filePath(QStringLiteral("early_fathers_commentaries_json.json")), bytes);

    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!Commentaries::drawPortraits().save(&buffer, "PNG"))
        fail(QStringLiteral("cannot encode the portrait picture"));
    writeFile(QDir(releaseDir).filePath(QStringLiteral("church_fathers_portraits.png")), png);
}

int run(const QStringList &arguments)
{
    QString amhPath, assetsDir, releaseDir, mod2imp, audioTimings, serverFiles, espeak, lame, navesModule, notesModule;
    QString commentaries;
    QStringList strongsModules; // Hebrew, Greek
    QList<QPair<QString, QString>> swordVersions; // id, module
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString &option = arguments.at(i);
        const QString value = i + 1 < arguments.size() ? arguments.at(i + 1) : QString();
        if (option == u"--amh")
            amhPath = value;
        else if (option == u"--assets")
            assetsDir = value;
        else if (option == u"--release-dir")
            releaseDir = value;
        else if (option == u"--mod2imp")
            mod2imp = value;
        else if (option == u"--audio-timings")
            audioTimings = value;
        else if (option == u"--server-files")
            serverFiles = value;
        else if (option == u"--espeak")
            espeak = value;
        else if (option == u"--lame")
            lame = value;
        else if (option == u"--naves")
            navesModule = value;
        else if (option == u"--cross-references")
            notesModule = value;
        else if (option == u"--commentaries")
            commentaries = value;
        else if (option == u"--strongs" && value.count(QLatin1Char(',')) == 1)
            strongsModules = value.split(QLatin1Char(','));
        else if (option == u"--sword" && value.contains(QLatin1Char('=')))
            swordVersions.append({value.section(QLatin1Char('='), 0, 0), value.section(QLatin1Char('='), 1)});
        else
            fail(QStringLiteral("unknown option %1").arg(option));
        ++i;
    }
    if (!audioTimings.isEmpty()) {
        if (amhPath.isEmpty() || serverFiles.isEmpty() || espeak.isEmpty() || lame.isEmpty())
            fail(QStringLiteral("--amh, --server-files, --espeak and --lame are required with --audio-timings"));
        const QByteArray text = readAmharicText(amhPath);
        const OJson timings = AudioChapters::speakChapters(OJson::parse(text.constData(), text.constData() + text.size()),
                                                           serverFiles, espeak, lame);
        writeFile(audioTimings, dump(timings));
        return 0;
    }
    if (amhPath.isEmpty() || assetsDir.isEmpty() || releaseDir.isEmpty())
        fail(QStringLiteral("--amh, --assets and --release-dir are required"));

    const QDir assets(assetsDir);
    const QByteArray amharicText = readAmharicText(amhPath);
    writeFile(assets.filePath(QStringLiteral("bibles/amh.bin")), Gzip::gzip(TextScramble::scramble(amharicText)));
    writeFile(assets.filePath(QStringLiteral("reading_plans.json")),
              dump(ReadingPlans::catalogueJson(OJson::parse(amharicText.constData(), amharicText.constData() + amharicText.size()))));

    QStringList converted;
    OJson spans = OJson::object();
    NaveTopics::Versification kjvVersification;
    QList<SwordText::VerseRecord> kjvVerses;
    for (const auto &[id, module] : swordVersions) {
        if (mod2imp.isEmpty())
            fail(QStringLiteral("--mod2imp is needed to convert %1").arg(module));
        const QList<SwordText::VerseRecord> verses = SwordText::parseDump(runMod2imp(mod2imp, module));
        if (verses.isEmpty())
            fail(QStringLiteral("%1 gave no verses").arg(module));
        writeFile(QDir(releaseDir).filePath(id.toLower() + QStringLiteral(".json")), dump(SwordText::versionJson(verses)));
        std::printf("data step: %s from %s: %lld verses\n", qPrintable(id), qPrintable(module),
                    static_cast<long long>(verses.size()));
        if (id == u"KJV") {
            spans = SwordText::redLetterSpans(verses);
            kjvVersification = versificationOf(verses);
            kjvVerses = verses;
        }
        converted << id;
    }
    writeFile(assets.filePath(QStringLiteral("red_letter_spans.json")), dump(spans));
    if (!notesModule.isEmpty())
        writeCrossReferences(mod2imp, notesModule, kjvVerses, QDir(releaseDir).filePath(QStringLiteral("cross_references.sqlite")));

    if (!commentaries.isEmpty())
        writeCommentaries(commentaries, releaseDir);

    if (!navesModule.isEmpty()) {
        if (kjvVersification.isEmpty())
            fail(QStringLiteral("the topics need the KJV (--sword KJV=...) for whole-chapter references"));
        NaveTopics::Counts counts;
        const OJson topics = NaveTopics::topicsJson(NaveTopics::parseDump(runMod2imp(mod2imp, navesModule)),
                                                    kjvVersification, &counts);
        if (counts.topics == 0)
            fail(navesModule + QStringLiteral(" gave no topics"));
        writeFile(assets.filePath(QStringLiteral("topics/topics.json")), dump(topics));
        std::printf("data step: topics from %s: %d entries, %d topics with %d references, %d pointers, "
                    "%d references outside the 66 books left out\n",
                    qPrintable(navesModule), counts.entries, counts.topics, counts.references, counts.pointers,
                    counts.droppedReferences);
    }

    QList<StrongsData::LexiconEntry> lexicon;
    if (!strongsModules.isEmpty()) {
        if (mod2imp.isEmpty())
            fail(QStringLiteral("--mod2imp is needed for the Strong's dictionaries"));
        lexicon = StrongsData::parseDictionary(runMod2imp(mod2imp, strongsModules.at(0)), true);
        lexicon += StrongsData::parseDictionary(runMod2imp(mod2imp, strongsModules.at(1)), false);
        std::printf("data step: Strong's dictionaries: %lld entries\n", static_cast<long long>(lexicon.size()));
        if (kjvVerses.isEmpty())
            fail(QStringLiteral("the Strong's data needs the KJV (--sword KJV=...)"));
        const QString databasePath = QDir(releaseDir).filePath(QStringLiteral("strongs.sqlite"));
        StrongsData::writeDatabase(databasePath, kjvVerses, lexicon);
        std::printf("data step: wrote %s\n", qPrintable(databasePath));
        writeFile(QDir(releaseDir).filePath(QStringLiteral("kjv_strongs_grouped.json")), dump(StrongsData::groupedJson(kjvVerses)));
    }
    writeFile(assets.filePath(QStringLiteral("strongs_lexicon.json")), dump(StrongsData::lexiconJson(lexicon)));
    writeFile(assets.filePath(QStringLiteral("strongs_lexicon_NOTICE.txt")), strongsNotice(!lexicon.isEmpty()));

    OJson entries = OJson::array();
    for (const VersionInfo &info : knownVersions)
        if (QLatin1String(info.id) == QLatin1String("AMH") || converted.contains(QLatin1String(info.id)))
            entries.push_back(manifestEntry(info));
    writeFile(assets.filePath(QStringLiteral("version_manifest.json")), dump(OJson{{"versions", entries}}));
    return 0;
}
} // namespace

int main(int argc, char **argv)
{
    // The portrait picture is drawn with fonts, which need the GUI side of Qt, but never a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    try {
        return run(app.arguments());
    } catch (const std::exception &e) {
        std::fprintf(stderr, "data step failed: %s\n", e.what());
        return 1;
    }
}
