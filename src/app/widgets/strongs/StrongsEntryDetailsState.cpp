/*
 * Feeds the entry view from two sources that load independently: the lexicon entry, laid over the
 * given concordance entry, and the list of occurrences. load() resets both halves, announces the
 * loading state and starts both requests under one load number; each answer is checked against
 * that number, stored and announced through its own signal. The text getters compute from the
 * merged map on every read, so entryChanged is all they need. The occurrence cards live in a
 * separate model, which has to be refreshed by hand whenever the list, the visible count, the id
 * or the language changes.
 */
#include "widgets/strongs/StrongsEntryDetailsState.h"

#include "l10n/AppMessages.h"
#include "platform/SetIfChanged.h"
#include "services/StrongsLexicon.h"
#include "services/StrongsService.h"
#include "widgets/strongs/DeliverWhileAlive.h"

#include <QRegularExpression>
#include <algorithm>

StrongsOccurrenceModel::StrongsOccurrenceModel(QObject *parent)
    : RowListModel({{"occurrence", &OccurrenceRow::occurrence}, {"cardKey", &OccurrenceRow::cardKey}}, parent)
{
}

// Rebuilds the wanted rows from scratch and hands them to setRows. A count beyond the end is
// harmless, because mid() stops at the last occurrence. The key holds all that decides a card's
// content, for example "H430:Genesis:1:1:amh": showing more keeps the earlier keys as they are,
// while another language changes the key of every card.
void StrongsOccurrenceModel::show(const QList<QVariantMap> &occurrences, int count, const QString &strongsId,
                                  const QString &language)
{
    QList<OccurrenceRow> next;
    for (const QVariantMap &occurrence : occurrences.mid(0, count))
        next.append({occurrence,
                     QStringList{strongsId, occurrence.value(QStringLiteral("book")).toString(),
                                 occurrence.value(QStringLiteral("chapter")).toString(),
                                 occurrence.value(QStringLiteral("verse")).toString(), language}
                         .join(QLatin1Char(':'))});
    setRows(std::move(next));
}

StrongsEntryDetailsState::StrongsEntryDetailsState(QObject *parent) : QObject(parent), m_related(this)
{
    // The chip model is a constant property, so bindings never fetch it anew; its rows have to be
    // replaced in place each time the merged derivation may have changed.
    connect(this, &StrongsEntryDetailsState::entryChanged, this, [this] {
        QList<Chip> chips;
        for (const QString &id : relatedIds())
            chips.append({id, QStringLiteral("strongs")});
        m_related.setRows(std::move(chips));
    });
}

StrongsEntryDetailsState::~StrongsEntryDetailsState() = default;

// Setting the id already held does nothing; a retry for the same id has to call load() directly.
void StrongsEntryDetailsState::setStrongsId(const QString &id)
{
    if (setIfChanged(m_strongsId, id))
        load();
}

// Starts no load: the lexicon already fetched stays laid over the new entry, and only the merged
// texts are read again.
void StrongsEntryDetailsState::setEntry(const QVariantMap &entry)
{
    if (setIfChanged(m_entry, entry))
        emit entryChanged();
}

QVariantMap StrongsEntryDetailsState::merged() const
{
    QVariantMap merged = m_entry;
    if (m_lexicon) {
        // insert() replaces, so the lexicon wins wherever both maps have a key, even if its value
        // is empty. Keys that only the entry has survive, and m_entry itself stays untouched
        // because the merge works on a copy.
        for (auto it = m_lexicon->begin(); it != m_lexicon->end(); ++it)
            merged.insert(it.key(), it.value());
    }
    return merged;
}

QString StrongsEntryDetailsState::mergedText(const char *key, const char *fallbackKey) const
{
    const QVariantMap values = merged();
    const QString name = QLatin1String(key);
    // The presence of the key decides, not its content: if "translit" is there but blank, the
    // result is empty and "transliteration" is not consulted.
    if (values.contains(name))
        return values.value(name).toString().trimmed();
    if (fallbackKey)
        return values.value(QLatin1String(fallbackKey)).toString().trimmed();
    return QString();
}

QString StrongsEntryDetailsState::lemma() const
{
    return mergedText("lemma");
}

QString StrongsEntryDetailsState::transliteration() const
{
    return mergedText("translit", "transliteration");
}

QString StrongsEntryDetailsState::pronunciation() const
{
    return mergedText("pron", "pronunciation");
}

QString StrongsEntryDetailsState::definition() const
{
    const QString text = mergedText("strongs_def", "description");
    return text.isEmpty() ? noDefinitionText() : text;
}

QString StrongsEntryDetailsState::additionalDefinition() const
{
    const QString description = mergedText("description");
    return description != mergedText("strongs_def") ? description : QString();
}

QString StrongsEntryDetailsState::derivation() const
{
    const QString text = mergedText("derivation");
    return text.isEmpty() ? noDerivationText() : text;
}

// Collects the numbers in order of first appearance. It reads the raw merged text and not
// derivation(), so the replacement text is never searched. The word boundaries demand a whole
// token: "H430" matches, "H430a" does not.
QStringList StrongsEntryDetailsState::relatedIds() const
{
    static const QRegularExpression pattern(QStringLiteral("\\b[HG][0-9]+\\b"));
    QStringList ids;
    QRegularExpressionMatchIterator it = pattern.globalMatch(mergedText("derivation"));
    while (it.hasNext()) {
        const QString id = StrongsLexicon::normalize(it.next().captured(0));
        // Compared after normalizing, so two spellings of one number give a single chip.
        if (!ids.contains(id))
            ids.append(id);
    }
    return ids;
}

QString StrongsEntryDetailsState::kjvTranslations() const
{
    return mergedText("kjv_def");
}

QString StrongsEntryDetailsState::occurrencesHeading() const
{
    return AppMessages::instance().text(QStringLiteral("strongs_occurrences_heading"), {{QStringLiteral("count"), QString::number(occurrenceCount())}});
}

QString StrongsEntryDetailsState::showMoreLabel() const
{
    // Counts everything still hidden, not the size of the next page: 45 occurrences with 20
    // visible give 25. The lower bound matters because the visible count may exceed the total, as
    // with 7 occurrences and a page of 20.
    return AppMessages::instance().text(QStringLiteral("strongs_show_more"), {{QStringLiteral("count"), QString::number(std::max(0, occurrenceCount() - m_visibleCount))}});
}

// Values other than the three known ones are ignored without a signal. Nothing is loaded again;
// the cards are rebuilt because the language is part of their keys.
void StrongsEntryDetailsState::setLanguage(const QString &language)
{
    if (language == m_language
        || (language != u"amh" && language != u"eng" && language != u"both"))
        return;
    m_language = language;
    refreshShown();
    emit occurrencesChanged();
}

void StrongsEntryDetailsState::load()
{
    // Raised before anything else, so answers still on their way from earlier loads no longer
    // match. Both callbacks below capture this value.
    const int load = ++m_load;
    m_visibleCount = pageSize;
    // Without this reset the previous number's lexicon would be merged into the new entry until
    // the new answer arrives.
    m_lexicon.reset();
    m_lexiconLoading = true;
    m_lexiconFailed = false;
    m_occurrences.clear();
    m_occurrencesLoading = true;
    m_occurrencesFailed = false;
    // The model is emptied before the signals go out, so handlers find the cards, the counts and
    // the loading flags in agreement.
    refreshShown();
    emit entryChanged();
    emit occurrencesChanged();

    deliverWhileAlive<StrongsEntryDetailsState, QVariantMap>(
        this, StrongsLexicon::entry(m_strongsId), QStringLiteral("Strong's entry view: the lexicon could not load: "),
        [load](StrongsEntryDetailsState *state, const std::optional<QVariantMap> &lexicon) {
            state->lexiconLoaded(load, lexicon);
        });
    deliverWhileAlive<StrongsEntryDetailsState, QList<StrongsOccurrence>>(
        this, StrongsService::getOccurrences(StrongsLexicon::normalize(m_strongsId)),
        QStringLiteral("Strong's entry view: the occurrences could not load: "),
        [load](StrongsEntryDetailsState *state, const std::optional<QList<StrongsOccurrence>> &occurrences) {
            state->occurrencesLoaded(load, occurrences);
        });
}

void StrongsEntryDetailsState::lexiconLoaded(int load, const std::optional<QVariantMap> &lexicon)
{
    // If load 1 answers after load 2 has begun, 1 differs from 2 and the answer is dropped,
    // leaving the loading flags to load 2.
    if (load != m_load)
        return;
    // No value means the load failed; storing it as it is makes merged() fall back to the entry
    // alone.
    m_lexicon = lexicon;
    m_lexiconLoading = false;
    m_lexiconFailed = !lexicon;
    emit entryChanged();
}

void StrongsEntryDetailsState::occurrencesLoaded(int load, const std::optional<QList<StrongsOccurrence>> &occurrences)
{
    if (load != m_load)
        return;
    m_occurrencesLoading = false;
    // An empty list is a success with zero occurrences; only a missing value counts as failure.
    // Either way the list ends up empty, and the flag alone tells the two apart.
    m_occurrencesFailed = !occurrences;
    m_occurrences.clear();
    for (const StrongsOccurrence &occurrence : occurrences.value_or(QList<StrongsOccurrence>()))
        m_occurrences.append(occurrence.toMap());
    refreshShown();
    emit occurrencesChanged();
}

void StrongsEntryDetailsState::showMore()
{
    if (!hasMore())
        return;
    // May pass the total: with 45 occurrences the count goes 20, 40, 60. hasMore() is then false,
    // which ends the paging.
    m_visibleCount += pageSize;
    refreshShown();
    emit occurrencesChanged();
}

// Call it after changing any of these four members and before emitting occurrencesChanged; the
// model does not follow the signal by itself.
void StrongsEntryDetailsState::refreshShown()
{
    m_shown.show(m_occurrences, m_visibleCount, m_strongsId, m_language);
}

QString StrongsEntryDetailsState::noticeText() const
{
    return StrongsLexicon::noticeText();
}
