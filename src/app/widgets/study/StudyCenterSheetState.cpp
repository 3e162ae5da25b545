/*
 * Loads and holds the study material for one verse: commentary quotations, Strong's words and
 * cross references. start() or a tab change leads to loadTabContent(), which starts the coroutine
 * for that tab when it has no content and no load is running. Each coroutine sets its loading
 * flag, offers a missing file for download, queries the service and stores either rows or an error
 * text. The changed() signal then rebuilds the Strong's chips and reference cards through
 * refreshLists(), while refreshCommentaries() fills the filtered quotations. Provider and verse
 * belong before start(), as setting them later starts no load.
 */
#include "widgets/study/StudyCenterSheetState.h"

#include "l10n/AppMessages.h"
#include "platform/AppError.h"
#include "platform/SetIfChanged.h"
#include "providers/MainProvider.h"
#include "services/CommentaryService.h"
#include "services/CrossReferenceService.h"
#include "services/CrossReferenceServiceSqlite.h"
#include "services/DownloadService.h"
#include "services/StrongsService.h"
#include "utils/BookAbbreviations.h"
#include "utils/BookNameMapping.h"
#include "widgets/DownloadDialogState.h"

#include <QCoro/QCoroFuture>
#include <QScopeGuard>
#include <QSet>
#include <algorithm>

namespace StudyCenter {

int clampTab(int tab)
{
    return std::clamp(tab, 0, tabCount - 1);
}

// The language used for book names is that of the selected version, or of the first version when
// the selected one is missing or names no language. Anything but am, om and ti counts as English,
// so the result is one of four codes.
QString bookLanguage(const MainProvider &provider)
{
    const QList<BibleVersion> &versions = provider.availableVersions();
    QString language;
    for (const BibleVersion &version : versions)
        if (version.id == provider.selectedVersion())
            language = version.language;
    if (language.isEmpty() && !versions.isEmpty())
        language = versions.first().language;
    return language == u"am" || language == u"om" || language == u"ti" ? language : QStringLiteral("en");
}

namespace {
// The full name of a code, or of a book name standing in its place.
QString studyBookName(const QString &codeOrName, const QString &language)
{
    // The argument is first taken as a code. If that gives no name, it is taken as an English and
    // then an Amharic book name and turned into its code; a result equal to the input counts as no
    // match.
    QString name = getFullBookName(codeOrName, language);
    if (name.isEmpty()) {
        for (const QString &from : {QStringLiteral("en"), QStringLiteral("am")}) {
            const QString code = getBookAbbreviation(codeOrName, from);
            if (!code.isEmpty() && code != codeOrName) {
                name = getFullBookName(code, language);
                break;
            }
        }
    }
    return name;
}
} // namespace

// Turns a stored key into a readable reference. With Gen as Genesis, "Gen.1.1-Gen.1.3" gives
// "Genesis 1:1-3" and "Gen.1.31-Gen.2.3" gives "Genesis 1:31-2:3": the end chapter appears only
// when it differs. The end's book is not shown. A start without exactly three parts or with an
// unknown book gives the key back unchanged, and a malformed end is left out.
QString formatReference(const QString &key, const QString &bookLanguage)
{
    if (key.isEmpty())
        return {};
    const QStringList pieces = key.split(QLatin1Char('-'));
    const QStringList start = pieces.first().split(QLatin1Char('.'));
    if (start.size() != 3)
        return key;
    const QString book = studyBookName(start.at(0), bookLanguage);
    if (book.isEmpty())
        return key;
    QString title = book + QLatin1Char(' ') + start.at(1) + QLatin1Char(':') + start.at(2);
    if (pieces.size() > 1) {
        const QStringList end = pieces.last().split(QLatin1Char('.'));
        if (end.size() == 3) {
            title += QLatin1Char('-');
            if (end.at(1) != start.at(1))
                title += end.at(1) + QLatin1Char(':');
            title += end.at(2);
        }
    }
    return title;
}

// Maps each key whose start verse is found in the version to its numbered lines of text. Keys that
// cannot be found are absent from the result, and refreshLists() relies on that absence to mark a
// card as having no text.
QHash<QString, QString> prepareReferenceTexts(const QList<Verse> &verses, const QString &versionLanguage, const QStringList &keys)
{
    QSet<QString> wanted;
    for (const QString &key : keys)
        wanted.insert(key.section(QLatin1Char('.'), 0, 0));
    QHash<QString, QString> codes; // book name -> code, once per book
    QHash<QString, qsizetype> index; // "Gen.1.1" -> position in verses
    for (qsizetype i = 0; i < verses.size(); ++i) {
        const Verse &verse = verses.at(i);
        auto code = codes.find(verse.book());
        if (code == codes.end())
            code = codes.insert(verse.book(), getBookAbbreviation(verse.book(), versionLanguage));
        if (wanted.contains(*code))
            index.insert(*code + QLatin1Char('.') + QString::number(verse.chapter()) + QLatin1Char('.') + QString::number(verse.verse()), i);
    }
    QHash<QString, QString> texts;
    for (const QString &key : keys) {
        const QStringList pieces = key.split(QLatin1Char('-'));
        if (pieces.first().split(QLatin1Char('.')).size() != 3 || !index.contains(pieces.first()))
            continue;
        const Verse &start = verses.at(index.value(pieces.first()));
        // The start verse alone is the passage unless the key is a range whose end is also
        // indexed.
        QList<const Verse *> passage{&start};
        if (pieces.size() > 1 && index.contains(pieces.last())) {
            const Verse &end = verses.at(index.value(pieces.last()));
            passage.clear();
            // Chapter is compared before verse, so (1, 31) comes before (2, 3) although 31 is
            // greater than 3. The book check below keeps out the same numbers in other books.
            const auto position = [](const Verse &v) { return std::pair(v.chapter(), v.verse()); };
            for (const Verse &verse : verses)
                if (verse.book() == start.book() && position(verse) >= position(start) && position(verse) <= position(end))
                    passage << &verse;
        }
        QStringList lines;
        for (const Verse *verse : passage)
            lines << QString::number(verse->verse()) + QStringLiteral(". ") + verse->text();
        texts.insert(key, lines.join(QLatin1Char('\n')));
    }
    return texts;
}

QString commentaryCopyText(const CommentaryEntry &entry)
{
    return entry.author + QStringLiteral(":\n\"") + entry.quote + QStringLiteral("\"\n— ") + entry.source;
}

QString englishTranslation(const QVariantMap &entry)
{
    if (entry.isEmpty())
        return {};
    // The first translation is the one shown; when it is missing or blank, the transliteration
    // stands in, even if later translations have text.
    const QVariantList translations = entry.value(QStringLiteral("translation_list")).toList();
    if (!translations.isEmpty() && !translations.first().toString().trimmed().isEmpty())
        return translations.first().toString().trimmed();
    return entry.value(QStringLiteral("transliteration")).toString().trimmed();
}

} // namespace StudyCenter

StudyCenterSheetState::StudyCenterSheetState(QObject *parent)
    : QObject(parent),
      m_shownCommentaries(this),
      m_strongChips({{"strongsId", &StrongChip::id},
                     {"caption", &StrongChip::caption},
                     {"word", &StrongChip::word},
                     {"selected", &StrongChip::selected}},
                    this),
      m_referenceCards({{"target", &ReferenceCard::target},
                        {"title", &ReferenceCard::title},
                        {"votes", &ReferenceCard::votes},
                        {"passageText", &ReferenceCard::text},
                        {"hasText", &ReferenceCard::hasText}},
                       this)
{
    // Connected first, so that the chips and cards are rebuilt before slots connected later run.
    // refreshLists() must not emit changed() itself, or the two would call each other without end.
    connect(this, &StudyCenterSheetState::changed, this, &StudyCenterSheetState::refreshLists);
    connect(CommentaryImportProgress::instance(), &CommentaryImportProgress::changed, this, &StudyCenterSheetState::changed);
    // The database that was missing has come (a download in the background has ended): the shown
    // references tab loads again instead of keeping its "download required".
    connect(CrossReferenceDatabaseEvents::instance(), &CrossReferenceDatabaseEvents::opened, this, [this] {
        // Acts on a load that ended for want of the file. Other failures, other tabs and a load
        // already running are left alone; without the last check two loads would write the same
        // rows.
        if (m_crossReferenceFileMissing && m_currentTab == 2 && !m_loadingCrossReferences)
            loadCrossReferences();
    });
}

void StudyCenterSheetState::setMainProvider(MainProvider *provider)
{
    m_provider = provider;
    emit changed();
}

void StudyCenterSheetState::setVerse(const Verse &verse)
{
    m_verse = verse;
    emit changed();
}

void StudyCenterSheetState::setInitialTab(int tab)
{
    m_initialTab = tab;
    if (!m_started)
        m_currentTab = StudyCenter::clampTab(tab);
    emit changed();
}

void StudyCenterSheetState::setContext(QQuickItem *context)
{
    m_context = context;
    emit changed();
}

void StudyCenterSheetState::start()
{
    if (m_started)
        return;
    m_started = true;
    m_currentTab = StudyCenter::clampTab(m_initialTab);
    emit changed();
    loadTabContent(m_currentTab);
}

void StudyCenterSheetState::setCurrentTab(int tab)
{
    tab = StudyCenter::clampTab(tab);
    // Choosing the shown tab again loads nothing after start(). Before it, loading is left to
    // start(), which goes by the initial tab.
    if (tab == m_currentTab && m_started)
        return;
    m_currentTab = tab;
    emit changed();
    if (m_started)
        loadTabContent(tab);
}

void StudyCenterSheetState::setOfferDownloadsUnasked(bool offer)
{
    m_offerDownloadsUnasked = offer;
    emit changed();
}

void StudyCenterSheetState::loadTabContent(int tab)
{
    // The loads ask for their files before they first wait.
    m_loadingUnasked = true;
    // The coroutines run at once up to their first wait, so offerDownload() sees the flag set
    // during this call. It is cleared on return, so a later retry by the user counts as asked for
    // and may show the dialog.
    const auto done = qScopeGuard([this] { m_loadingUnasked = false; });
    // Empty content means not loaded yet; a tab whose earlier load failed or found nothing is
    // therefore loaded again when it is chosen.
    if (tab == 0 && m_commentaries.isEmpty() && !m_loadingCommentaries)
        loadCommentaries();
    else if (tab == 1 && m_strongIds.isEmpty() && !m_loadingStrongs)
        loadStrongs();
    else if (tab == 2 && m_crossReferenceRows.isEmpty() && !m_loadingCrossReferences)
        loadCrossReferences();
}

QString StudyCenterSheetState::reference() const
{
    return QStringLiteral("%1 %2:%3").arg(m_verse.book()).arg(m_verse.chapter()).arg(m_verse.verse());
}

// The verse carries its book name in the version's language, while the commentary and Strong's
// lookups are asked with the English name.
QString StudyCenterSheetState::englishBook() const
{
    const QString language = m_provider ? StudyCenter::bookLanguage(*m_provider) : QStringLiteral("en");
    return language == u"en" ? m_verse.book() : convertBookName(m_verse.book(), language, QStringLiteral("en"));
}

QFuture<std::optional<QString>> StudyCenterSheetState::offerDownload(const QString &fileName, const QString &title)
{
    // An empty path is the same answer as a declined dialog, so the callers end in their "download
    // required" state without a dialog opening unasked.
    if (m_loadingUnasked && !m_offerDownloadsUnasked)
        return QtFuture::makeReadyFuture(std::optional<QString>());
    if (m_offer)
        return m_offer(fileName, title);
    return showDownloadDialog(m_context, fileName, title);
}

// ---- commentary ----

void StudyCenterSheetState::setCommentaryFilter(const QString &filter)
{
    if (setIfChanged(m_commentaryFilter, filter))
        refreshCommentaries();
}

bool StudyCenterSheetState::isImportingCommentaries() const
{
    return CommentaryImportProgress::instance()->running();
}

double StudyCenterSheetState::commentaryImportShare() const
{
    return CommentaryImportProgress::instance()->share();
}

void StudyCenterSheetState::refreshCommentaries()
{
    // Case is ignored and the filter is not trimmed; author and quote are searched separately and
    // the source not at all.
    const QString filter = m_commentaryFilter.toLower();
    QList<CommentaryEntry> shown;
    for (const CommentaryEntry &entry : std::as_const(m_commentaries))
        if (filter.isEmpty() || entry.author.toLower().contains(filter) || entry.quote.toLower().contains(filter))
            shown << entry;
    m_shownCommentaries.setEntries(shown, reference());
    emit changed();
}

QString StudyCenterSheetState::commentaryCopyText(int row) const
{
    // The row counts in the filtered list, not in m_commentaries; a row outside it gives an empty
    // text.
    if (row < 0 || row >= m_shownCommentaries.entries().size())
        return {};
    return StudyCenter::commentaryCopyText(m_shownCommentaries.entries().at(row));
}

void StudyCenterSheetState::loadCommentaries()
{
    runCommentaryLoad();
}

QCoro::Task<> StudyCenterSheetState::runCommentaryLoad()
{
    // The sheet can be destroyed during a wait. After each one self is checked before a member is
    // read or written.
    QPointer<StudyCenterSheetState> self(this);
    // Set before the first wait, because loadTabContent() tests it to keep a second load from
    // starting.
    m_loadingCommentaries = true;
    m_commentaryError.clear();
    emit changed();
    if (!DownloadService::isDownloaded(CommentaryService::fileName())) {
        const QFuture<std::optional<QString>> offer = offerDownload(CommentaryService::fileName(), AppMessages::instance().text(QStringLiteral("study_commentary_download_title")));
        const std::optional<QString> path = co_await offer;
        if (!self)
            co_return;
        if (!path) {
            m_loadingCommentaries = false;
            m_commentaryError = AppMessages::instance().text(QStringLiteral("study_commentary_download_required"));
            emit changed();
            co_return;
        }
    }
    QList<CommentaryEntry> entries;
    QString failure;
    try {
        entries = co_await CommentaryService::getCommentariesFor(englishBook(), m_verse.chapter(), m_verse.verse());
    } catch (const std::exception &e) {
        failure = AppMessages::instance().text(QStringLiteral("study_commentaries_failed"), {{QStringLiteral("error"), AppMessages::instance().failureText(e)}});
    }
    if (!self)
        co_return;
    // After a failure entries is empty, so old quotations are cleared as the error is set.
    m_commentaries = entries;
    m_commentaryError = failure;
    m_loadingCommentaries = false;
    refreshCommentaries();
}

// ---- Strong's ----

void StudyCenterSheetState::refreshLists()
{
    QList<StrongChip> chips;
    for (const QString &id : std::as_const(m_strongIds)) {
        const QVariantMap entry = m_strongEntries.value(id);
        // The chip shows the lemma, else the transliteration, else the id, so a word without a
        // loaded entry still has a label.
        QString word = entry.value(QStringLiteral("lemma")).toString();
        if (word.isEmpty())
            word = entry.value(QStringLiteral("transliteration")).toString();
        if (word.isEmpty())
            word = id;
        chips.append({id, StudyCenter::englishTranslation(entry), word, id == m_selectedStrongId});
    }
    m_strongChips.setRows(std::move(chips));

    const QString language = m_provider ? StudyCenter::bookLanguage(*m_provider) : QStringLiteral("en");
    QList<ReferenceCard> cards;
    for (const QVariantMap &row : std::as_const(m_crossReferenceRows)) {
        // Texts are stored under the untrimmed value, so that is used to look them up, while the
        // trimmed one serves as target and title.
        const QString stored = row.value(QStringLiteral("to_verse")).toString();
        const QString key = stored.trimmed();
        const QString title = StudyCenter::formatReference(key, language);
        cards.append({key, title.isEmpty() ? key : title, row.value(QStringLiteral("votes")).toLongLong(),
                      m_referenceTexts.value(stored), m_referenceTexts.contains(stored)});
    }
    m_referenceCards.setRows(std::move(cards));
}

void StudyCenterSheetState::loadStrongs()
{
    runStrongsLoad();
}

QCoro::Task<> StudyCenterSheetState::runStrongsLoad()
{
    QPointer<StudyCenterSheetState> self(this);
    m_loadingStrongs = true;
    m_strongsError.clear();
    emit changed();
    if (!DownloadService::isDownloaded(StrongsServiceSqlite::fileName())) {
        const QFuture<std::optional<QString>> offer = offerDownload(StrongsServiceSqlite::fileName(), AppMessages::instance().text(QStringLiteral("study_tab_strongs_tip")));
        const std::optional<QString> path = co_await offer;
        if (!self)
            co_return;
        if (!path) {
            m_loadingStrongs = false;
            m_strongsError = AppMessages::instance().text(QStringLiteral("study_strongs_download_required"));
            emit changed();
            co_return;
        }
    }
    // Copied now because the calls below wait several times and the sheet may be gone between
    // them.
    const QString book = englishBook();
    const int chapter = m_verse.chapter();
    const int verseNumber = m_verse.verse();
    QStringList ids;
    QString kjv;
    QHash<QString, QVariantMap> entries;
    QString failure;
    try {
        ids = co_await StrongsService::getStrongsForVerse(book, chapter, verseNumber);
        kjv = co_await StrongsService::getKjvVerseText(book, chapter, verseNumber);
        // All entries asked at once, then awaited together.
        std::vector<QCoro::Task<std::optional<QVariantMap>>> requests;
        for (const QString &id : std::as_const(ids))
            requests.push_back(StrongsService::getEntry(id));
        // The requests are in the order of ids, so index i pairs an id with its entry. An id
        // without an entry is left out of the hash, and selectStrongWord() looks it up again when
        // it is chosen.
        for (qsizetype i = 0; i < ids.size(); ++i)
            if (std::optional<QVariantMap> entry = co_await std::move(requests[size_t(i)]))
                entries.insert(ids.at(i), *entry);
    } catch (const std::exception &e) {
        failure = AppMessages::instance().text(QStringLiteral("study_strongs_failed"), {{QStringLiteral("error"), AppMessages::instance().failureText(e)}});
    }
    if (!self)
        co_return;
    m_loadingStrongs = false;
    if (!failure.isEmpty()) {
        m_strongsError = failure;
        emit changed();
        co_return;
    }
    m_strongIds = ids;
    m_kjvText = kjv;
    m_strongEntries.insert(entries);
    emit changed();
    // Picks the first word only if none is selected, so a reload keeps the user's choice.
    if (!ids.isEmpty() && m_selectedStrongId.isEmpty())
        selectStrongWord(ids.first());
}

void StudyCenterSheetState::selectStrongWord(const QString &id)
{
    m_selectedStrongId = id;
    if (m_strongEntries.contains(id)) {
        m_selectedStrongEntry = m_strongEntries.value(id);
        m_loadingStrongEntry = false;
        emit changed();
        return;
    }
    m_loadingStrongEntry = true;
    emit changed();
    runStrongEntryLoad(id);
}

// The id is a copy, since the caller's string may be gone when the coroutine resumes.
QCoro::Task<> StudyCenterSheetState::runStrongEntryLoad(QString id)
{
    QPointer<StudyCenterSheetState> self(this);
    std::optional<QVariantMap> entry;
    try {
        entry = co_await StrongsService::getEntry(id);
    } catch (const std::exception &) {
        // Shown as an empty entry, which the details fill from the lexicon.
    }
    // A slow answer may arrive after another word was chosen: if G25 is asked and then G26, the
    // answer for G25 is dropped here and the loading flag is left to the newer request.
    if (!self || self->m_selectedStrongId != id)
        co_return;
    m_selectedStrongEntry = entry.value_or(QVariantMap());
    m_loadingStrongEntry = false;
    emit changed();
}

// ---- cross references ----

void StudyCenterSheetState::loadCrossReferences()
{
    runCrossReferenceLoad();
}

void StudyCenterSheetState::retryCrossReferences()
{
    runCrossReferenceRetry();
}

QCoro::Task<> StudyCenterSheetState::runCrossReferenceRetry()
{
    QPointer<StudyCenterSheetState> self(this);
    // An unusable database is discarded before the load. The flag is raised already here, since
    // discarding waits and a tab change must not start another load meanwhile.
    if (CrossReferenceServiceSqlite::isUnusable()) {
        m_loadingCrossReferences = true;
        emit changed();
        co_await CrossReferenceServiceSqlite::discardDatabase();
        if (!self)
            co_return;
    }
    co_await runCrossReferenceLoad();
}

QCoro::Task<> StudyCenterSheetState::runCrossReferenceLoad()
{
    QPointer<StudyCenterSheetState> self(this);
    m_loadingCrossReferences = true;
    m_crossReferenceError.clear();
    emit changed();
    QString failure;
    if (!CrossReferenceServiceSqlite::isDownloaded()) {
        const QFuture<std::optional<QString>> offer = offerDownload(CrossReferenceServiceSqlite::fileName(), AppMessages::instance().text(QStringLiteral("reader_cross_references_title")));
        const std::optional<QString> path = co_await offer;
        if (!self)
            co_return;
        if (!path)
            failure = AppMessages::instance().text(QStringLiteral("study_cross_references_download_required"));
    }
    // True only when the file was missing and not obtained, which is the case the opened() handler
    // in the constructor picks up; the failures below do not set it.
    m_crossReferenceFileMissing = !failure.isEmpty();
    QList<QVariantMap> rows;
    try {
        // Each step runs only while failure is empty, so the first problem is the one reported.
        if (failure.isEmpty() && !co_await CrossReferenceServiceSqlite::ensureReady(1))
            failure = CrossReferenceService::unusableMessage();
        // self is tested inside the block because the version and verse are read after a wait.
        if (failure.isEmpty() && self) {
            const QString language = m_provider ? StudyCenter::bookLanguage(*m_provider) : QStringLiteral("en");
            const QString key = getBookAbbreviation(m_verse.book(), language) + QLatin1Char('.')
                + QString::number(m_verse.chapter()) + QLatin1Char('.') + QString::number(m_verse.verse());
            const CrossReferenceLookup lookup = co_await CrossReferenceService::getCrossReferencesForVerseKey(key);
            if (lookup.unusable)
                failure = CrossReferenceService::unusableMessage();
            for (const CrossReference &row : lookup.rows)
                rows << row.toMap();
        }
    } catch (const std::exception &e) {
        failure = AppMessages::instance().failureText(e);
    }
    if (!self)
        co_return;
    m_loadingCrossReferences = false;
    if (!failure.isEmpty()) {
        m_crossReferenceError = AppMessages::instance().text(QStringLiteral("study_cross_references_failed"), {{QStringLiteral("error"), failure}});
        emit changed();
        co_return;
    }
    // Rows and texts are both stored before changed(), whose refreshLists() joins them into cards.
    m_crossReferenceRows = rows;
    QStringList keys;
    for (const QVariantMap &row : std::as_const(rows))
        keys << row.value(QStringLiteral("to_verse")).toString();
    if (m_provider) {
        QString versionLanguage;
        for (const BibleVersion &version : m_provider->availableVersions())
            if (version.id == m_provider->selectedVersion())
                versionLanguage = version.language;
        m_referenceTexts = StudyCenter::prepareReferenceTexts(m_provider->versionVerses(m_provider->selectedVersion()),
                                                              versionLanguage, keys);
    }
    emit changed();
}
