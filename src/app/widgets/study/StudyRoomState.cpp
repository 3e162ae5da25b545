/*
 * Picks the verses that the study tools work on from a provider's selection and current verse, and
 * hands them to QML as variants. No verse is stored here: each getter reads the provider anew, and
 * three of the provider's signals are passed on as one changed signal so that bindings read again.
 * The room and the sidebar differ in one test, whether a selection made by navigation counts.
 * Without a provider the results are empty.
 */
#include "widgets/study/StudyRoomState.h"

#include "providers/MainProvider.h"

namespace {
QVariant verseValue(const std::optional<Verse> &verse)
{
    return verse ? QVariant::fromValue(*verse) : QVariant();
}

QVariantList verseValues(const QList<Verse> &verses)
{
    QVariantList values;
    for (const Verse &verse : verses)
        values << QVariant::fromValue(verse);
    return values;
}
} // namespace

StudyRoomState::StudyRoomState(QObject *parent) : QObject(parent) {}

void StudyRoomState::setMainProvider(MainProvider *provider)
{
    if (m_provider == provider)
        return;
    // The old provider's links are cut before the swap, or its signals would still raise changed
    // here. On the first call the handles are empty and disconnecting them does nothing.
    disconnect(m_selection);
    disconnect(m_current);
    disconnect(m_all);
    m_provider = provider;
    if (provider) {
        m_selection = connect(provider, &MainProvider::selectionChanged, this, &StudyRoomState::changed);
        m_current = connect(provider, &MainProvider::currentVerseChanged, this, &StudyRoomState::changed);
        m_all = connect(provider, &MainProvider::changed, this, &StudyRoomState::changed);
    }
    emit providerChanged();
    emit changed();
}

std::optional<Verse> StudyRoomState::roomVerseOf(const MainProvider &provider)
{
    if (provider.hasSelectedVerses())
        return provider.selectedVerses().first();
    return provider.currentVerse();
}

std::optional<Verse> StudyRoomState::sidebarVerseOf(const MainProvider &provider)
{
    // A navigation highlight falls through to the current verse; sidebarComparisonVerses must keep
    // the same condition, so that the verse and its comparison agree.
    if (provider.hasSelectedVerses() && !provider.isNavigationHighlight())
        return provider.selectedVerses().first();
    return provider.currentVerse();
}

QVariant StudyRoomState::roomVerse() const
{
    return m_provider ? verseValue(roomVerseOf(*m_provider)) : QVariant();
}

QVariantList StudyRoomState::roomComparisonVerses() const
{
    if (!m_provider)
        return {};
    if (m_provider->hasSelectedVerses())
        return verseValues(m_provider->selectedVerses());
    // One current verse gives a list of one, none gives an empty list.
    return verseValues(m_provider->currentVerse() ? QList<Verse>{*m_provider->currentVerse()} : QList<Verse>{});
}

QVariant StudyRoomState::sidebarVerse() const
{
    return m_provider ? verseValue(sidebarVerseOf(*m_provider)) : QVariant();
}

QVariantList StudyRoomState::sidebarComparisonVerses() const
{
    if (!m_provider)
        return {};
    if (m_provider->hasSelectedVerses() && !m_provider->isNavigationHighlight())
        return verseValues(m_provider->selectedVerses());
    return verseValues(m_provider->currentVerse() ? QList<Verse>{*m_provider->currentVerse()} : QList<Verse>{});
}

// Joins the parts with bars, so version X at Genesis 1:3 gives "X|Genesis|1|3"; with no verse it
// is empty.
QString StudyRoomState::sidebarIdentity() const
{
    if (!m_provider)
        return {};
    const std::optional<Verse> verse = sidebarVerseOf(*m_provider);
    if (!verse)
        return {};
    return QStringLiteral("%1|%2|%3|%4").arg(m_provider->selectedVersion(), verse->book()).arg(verse->chapter()).arg(verse->verse());
}

void StudyRoomState::clearSelection()
{
    if (m_provider)
        m_provider->clearSelectedVerses();
}
