/*
 * Builds the comparison of some verses across Bible versions. start() runs load() once; it brings
 * the texts into the provider one version at a time, collects them by version id and passes them
 * to buildEntries, whose result goes to the entry model. The lists stay parallel: position i in
 * the compared verses, in an entry's texts and in the model's references means the same verse. The
 * provider has to be set before start(), and the verses before load() builds the entries.
 */
#include "widgets/study/CompareVersionsContentState.h"

#include "l10n/AppMessages.h"
#include "platform/DebugLog.h"
#include "platform/SetIfChanged.h"
#include "providers/MainProvider.h"
#include "services/FetchVerses.h"
#include "utils/BookNameMapping.h"

#include <algorithm>

namespace CompareVersions {

QString languageLabel(const QString &code)
{
    if (code == u"en")
        return QStringLiteral("English");
    if (code == u"am")
        return QStringLiteral("Amharic");
    if (code == u"om")
        return QStringLiteral("Oromo");
    if (code == u"ti")
        return QStringLiteral("Tigrinya");
    return code.toUpper();
}

QString verseReference(const Verse &verse)
{
    QString reference = QStringLiteral("%1 %2:%3").arg(verse.book()).arg(verse.chapter()).arg(verse.verse());
    if (verse.verseEnd())
        reference += QLatin1Char('-') + QString::number(*verse.verseEnd());
    return reference;
}

QString title(const QList<Verse> &verses)
{
    if (verses.size() == 1)
        return QStringLiteral("%1 %2:%3").arg(verses.first().book()).arg(verses.first().chapter()).arg(verses.first().verse());
    return AppMessages::instance().text(QStringLiteral("compare_verses_title"), {{QStringLiteral("count"), QString::number(verses.size())}});
}

namespace {
// The texts of the version's verses of the book (one of the names) and chapter whose span meets the
// compared verse's span, in list order, joined by blanks; empty when there are none.
QString textWithin(const QList<Verse> &verses, const QString &book, const QString &englishBook, const Verse &compared)
{
    // Two spans meet when each starts no later than the other ends. A compared verse 14 takes an
    // entry 14-15, as 14 <= 14 and 15 >= 14; a compared range 14-16 takes the single verses 14, 15
    // and 16.
    const int first = compared.verse();
    const int last = compared.verseEnd().value_or(first);
    QStringList texts;
    for (const Verse &verse : verses) {
        if (verse.chapter() != compared.chapter() || (verse.book() != book && verse.book() != englishBook))
            continue;
        if (verse.verse() <= last && verse.verseEnd().value_or(verse.verse()) >= first)
            texts << verse.text();
    }
    return texts.join(QLatin1Char(' '));
}
} // namespace

QList<VersionEntry> buildEntries(const QList<BibleVersion> &versions, const QHash<QString, QList<Verse>> &loaded,
                                 const QString &selectedVersion, const QList<Verse> &compared)
{
    // Book names of the compared verses are read in the selected version's language; English is
    // assumed when that version is not in the list.
    QString sourceLanguage = QStringLiteral("en");
    for (const BibleVersion &version : versions)
        if (version.id == selectedVersion)
            sourceLanguage = version.language;

    QList<VersionEntry> entries;
    for (const BibleVersion &version : versions) {
        const QList<Verse> verses = loaded.value(version.id);
        if (verses.isEmpty())
            continue;
        VersionEntry entry{version.id, version.name, version.language, {}, true};
        bool anyFound = false;
        for (const Verse &verse : compared) {
            // English is the bridge between the two languages. The name candidates are tried in
            // order: the English one, the version's own name for it, then the direct conversion.
            // Empty and repeated names are dropped so that no name is searched twice.
            const QString english = convertBookName(verse.book(), sourceLanguage, QStringLiteral("en"));
            QStringList candidates;
            for (const QString &name : {english, getBookNameInLanguage(english, version.language),
                                        convertBookName(verse.book(), sourceLanguage, version.language)})
                if (!name.isEmpty() && !candidates.contains(name))
                    candidates << name;
            QString text;
            for (const QString &candidate : candidates) {
                text = textWithin(verses, candidate, english, verse);
                if (!text.isEmpty())
                    break;
            }
            // A missing text is appended too, as an empty string, because blocks() finds each
            // verse's reference by its position in texts. One missing verse clears allFound, while
            // one found verse is enough to keep the version in the list.
            entry.allFound = entry.allFound && !text.isEmpty();
            anyFound = anyFound || !text.isEmpty();
            entry.texts << text;
        }
        if (anyFound)
            entries << entry;
    }
    // The selected version sorts before all others; the rest compare by name, and versions of
    // equal name keep their order from the version list.
    std::stable_sort(entries.begin(), entries.end(), [&selectedVersion](const VersionEntry &a, const VersionEntry &b) {
        const bool aCurrent = a.id == selectedVersion;
        const bool bCurrent = b.id == selectedVersion;
        if (aCurrent != bCurrent)
            return aCurrent;
        return a.name < b.name;
    });
    return entries;
}

} // namespace CompareVersions

VersionEntryModel::VersionEntryModel(QObject *parent)
    : RowListModel({{"versionId", &VersionEntry::id},
                    {"name", &VersionEntry::name},
                    {"languageLabel",
                     [](const VersionEntry &entry) { return CompareVersions::languageLabel(entry.language); }},
                    {"isCurrent", [this](const VersionEntry &entry) { return entry.id == m_currentId; }},
                    {"allFound", &VersionEntry::allFound},
                    {"blocks", [this](const VersionEntry &entry) { return blocks(entry); }}},
                   parent)
{
}

QVariantList VersionEntryModel::blocks(const VersionEntry &entry) const
{
    QVariantList blocks;
    for (qsizetype i = 0; i < entry.texts.size(); ++i) {
        const QString &text = entry.texts.at(i);
        // An empty text becomes a block with found false, a blank reference and the "not
        // available" message, so the card keeps one block per compared verse.
        blocks << QVariantMap{{QStringLiteral("reference"), text.isEmpty() ? QString() : m_references.value(i)},
                              {QStringLiteral("text"), text.isEmpty() ? AppMessages::instance().text(QStringLiteral("compare_not_available")) : text},
                              {QStringLiteral("found"), !text.isEmpty()}};
    }
    return blocks;
}

void VersionEntryModel::reset(const QList<VersionEntry> &entries, const QString &currentId, const QStringList &references)
{
    // Both are set before resetRows(), since the isCurrent and blocks roles of the new rows read
    // them from the model.
    m_currentId = currentId;
    m_references = references;
    resetRows(entries);
}

CompareVersionsContentState::CompareVersionsContentState(QObject *parent) : QObject(parent), m_entries(this) {}

void CompareVersionsContentState::setMainProvider(MainProvider *provider)
{
    if (setIfChanged(m_provider, provider))
        emit changed();
}

QVariantList CompareVersionsContentState::verseList() const
{
    QVariantList list;
    for (const Verse &verse : m_verses)
        list << QVariant::fromValue(verse);
    return list;
}

void CompareVersionsContentState::setVerseList(const QVariantList &verses)
{
    QList<Verse> list;
    // Values that do not convert to Verse are dropped.
    for (const QVariant &verse : verses)
        if (verse.canConvert<Verse>())
            list << verse.value<Verse>();
    setVerses(list);
}

void CompareVersionsContentState::setVerses(const QList<Verse> &verses)
{
    m_verses = verses;
    emit changed();
}

void CompareVersionsContentState::start()
{
    // Without a provider m_started stays false, so a later call can still load.
    if (m_started || !m_provider)
        return;
    m_started = true;
    load();
}

QCoro::Task<> CompareVersionsContentState::load()
{
    // Both the state and the provider can go away during a wait; self and its provider pointer are
    // checked again before each further use.
    QPointer<CompareVersionsContentState> self(this);
    const QList<BibleVersion> versions = m_provider->availableVersions();
    for (const BibleVersion &version : versions) {
        if (!self || !self->m_provider)
            co_return;
        if (!self->m_provider->versionVerses(version.id).isEmpty() || !FetchVerses::isVersionReady(version.id))
            continue;
        try {
            co_await self->m_provider->fetchVersesOnWorker(version.id);
        } catch (const std::exception &) {
            // Logged by the provider; the version is left out.
        }
    }
    if (!self || !self->m_provider)
        co_return;
    QHash<QString, QList<Verse>> loaded;
    // Asked afresh after the waits, as the provider's versions and selection may have changed
    // while texts were loading.
    for (const BibleVersion &version : self->m_provider->availableVersions())
        loaded.insert(version.id, self->m_provider->versionVerses(version.id));
    const QString selected = self->m_provider->selectedVersion();
    // A lone verse gets an empty reference, because the title already shows it.
    QStringList references;
    for (const Verse &verse : self->m_verses)
        references << (self->m_verses.size() > 1 ? CompareVersions::verseReference(verse) : QString());
    self->m_entries.reset(CompareVersions::buildEntries(self->m_provider->availableVersions(), loaded, selected, self->m_verses),
                          selected, references);
    self->m_loading = false;
    emit self->changed();
}
