/*
 * Backs a form that turns whole books into a custom reading plan. The loaded verses are reduced to
 * a map of books and chapters, the chosen English names are kept apart from it, and the readings,
 * day count and summary are computed from the two when asked for. A change of the map or of the
 * choice ends in refreshBooks, which refills the list and notifies. Creating hands copies of the
 * inputs to a coroutine that sets the reminder first and stores the plan second.
 */
#include "pages/plans/CreateReadingPlanPageState.h"

#include "l10n/AppMessages.h"
#include "pages/plans/ReadingPlanPageState.h"
#include "platform/AppError.h"
#include "platform/DebugLog.h"
#include "platform/SetIfChanged.h"
#include "providers/MainProvider.h"
#include "providers/ReadingPlanProvider.h"
#include "utils/BookNameMapping.h"

#include <QMap>
#include <algorithm>

CreateReadingPlanPageState::CreateReadingPlanPageState(QObject *parent) : QObject(parent) {}

void CreateReadingPlanPageState::setProvider(ReadingPlanProvider *provider)
{
    if (provider == m_provider)
        return;
    m_provider = provider;
    // Copied only when the provider is set, so a later change of its reminder does not overwrite a
    // time picked here. With a null provider the former time stays.
    if (m_provider) {
        m_reminderHour = m_provider->reminderHour();
        m_reminderMinute = m_provider->reminderMinute();
    }
    emit changed();
}

void CreateReadingPlanPageState::setReading(MainProvider *reading)
{
    if (reading == m_reading)
        return;
    // Without this the former source would go on causing rebuilds, and setting it again later
    // would connect it twice.
    if (m_reading)
        disconnect(m_reading, nullptr, this, nullptr);
    m_reading = reading;
    if (m_reading)
        connect(m_reading, &MainProvider::changed, this, &CreateReadingPlanPageState::rebuildChapters);
    rebuildChapters();
}

void CreateReadingPlanPageState::setName(const QString &name)
{
    if (setIfChanged(m_name, name))
        emit changed();
}

void CreateReadingPlanPageState::setChaptersPerDay(int chapters)
{
    // The lower bound of 1 also keeps dayCount from dividing by zero.
    if (chapters == m_chaptersPerDay || chapters < 1)
        return;
    m_chaptersPerDay = chapters;
    emit changed();
}

QString CreateReadingPlanPageState::reminderText() const
{
    return ReadingPlanPageState::timeText(m_reminderHour, m_reminderMinute);
}

void CreateReadingPlanPageState::setReminderTime(int hour, int minute)
{
    m_reminderHour = hour;
    m_reminderMinute = minute;
    emit changed();
}

QStringList CreateReadingPlanPageState::readings() const
{
    QStringList readings;
    // Walking the map instead of the set gives the map's order. A chosen book that the current
    // version lacks adds nothing here but stays chosen.
    for (const BookChapters &book : m_chapterMap)
        if (m_selected.contains(book.english))
            for (const int chapter : book.chapters)
                readings.append(book.english + QLatin1Char(' ') + QString::number(chapter));
    return readings;
}

int CreateReadingPlanPageState::dayCount() const
{
    const qsizetype count = readings().size();
    // Rounds up so that a partly filled last day counts: 10 chapters at 3 a day give (10 + 2) / 3
    // = 4 days, and no chapters give 0.
    return int((count + m_chaptersPerDay - 1) / m_chaptersPerDay);
}

QString CreateReadingPlanPageState::summary() const
{
    return AppMessages::instance().text(QStringLiteral("plan_create_summary"),
                                        {{QStringLiteral("chapters"), QString::number(readings().size())},
                                         {QStringLiteral("count"), QString::number(dayCount())}});
}

void CreateReadingPlanPageState::toggleBook(const QString &english)
{
    if (m_busy)
        return;
    // remove returns false when the book was not chosen, so one call both tests and clears the
    // choice.
    if (!m_selected.remove(english))
        m_selected.insert(english);
    refreshBooks();
}

void CreateReadingPlanPageState::rebuildChapters()
{
    const QString version = m_reading ? m_reading->selectedVersion() : QString();
    const QList<Verse> verses = m_reading ? m_reading->versionVerses(version) : QList<Verse>();
    // The reading state notifies often; the map changes only with the version or its loaded verses.
    const QString key = version + QLatin1Char('/') + QString::number(verses.size());
    // Without a source the key is "/0", which differs from the empty initial key, so the first
    // call gets past this check.
    if (!setIfChanged(m_chapterMapKey, key))
        return;
    const QString language = m_reading ? m_reading->versionLanguage(version) : QStringLiteral("en");
    QMap<QString, QSet<int>> chaptersByBook;
    QString lastBook;
    QString lastEnglish;
    for (const Verse &verse : verses) {
        // The name is converted only where the book differs from the verse before, not once per
        // verse. The set below drops the repeated chapter numbers.
        if (verse.book() != lastBook) {
            lastBook = verse.book();
            lastEnglish = convertBookName(lastBook, language, QStringLiteral("en"));
        }
        chaptersByBook[lastEnglish].insert(verse.chapter());
    }
    m_chapterMap.clear();
    for (auto it = chaptersByBook.cbegin(); it != chaptersByBook.cend(); ++it) {
        QList<int> chapters(it.value().cbegin(), it.value().cend());
        // QSet has no defined order, and readings() lists the chapters as they stand here.
        std::sort(chapters.begin(), chapters.end());
        m_chapterMap.append({it.key(), convertBookName(it.key(), QStringLiteral("en"), language), chapters});
    }
    // Bible order; a name outside it comes first.
    std::stable_sort(m_chapterMap.begin(), m_chapterMap.end(), [](const BookChapters &a, const BookChapters &b) {
        // indexOf gives -1 for a name it does not find, hence the place before index 0. The stable
        // sort leaves several such names in the key order of the QMap.
        return BOOK_ORDER.indexOf(a.english) < BOOK_ORDER.indexOf(b.english);
    });
    refreshBooks();
}

void CreateReadingPlanPageState::refreshBooks()
{
    QList<PlanBookRow> rows;
    for (const BookChapters &book : m_chapterMap)
        rows.append({book.english, book.title, int(book.chapters.size()), m_selected.contains(book.english)});
    m_books.setRows(std::move(rows));
    emit changed();
}

void CreateReadingPlanPageState::create()
{
    if (m_busy)
        return;
    const QStringList chosen = readings();
    // A name of spaces alone counts as missing. This runs before the busy mark is set, so the form
    // stays usable after the error.
    if (m_name.trimmed().isEmpty() || chosen.isEmpty()) {
        m_errorText = AppMessages::instance().text(QStringLiteral("plan_create_input_error"));
        emit changed();
        return;
    }
    // Blocks a second create and any book toggle while the saving runs.
    m_busy = true;
    m_errorText.clear();
    emit changed();
    perform(QPointer(this), m_provider, m_reminderHour, m_reminderMinute, chosen, m_chaptersPerDay, m_name);
}

// Static and given guarded pointers, because the page or the provider may be destroyed while a
// call is awaited; no member is touched without a check.
QCoro::Task<> CreateReadingPlanPageState::perform(QPointer<CreateReadingPlanPageState> self,
                                                  QPointer<ReadingPlanProvider> provider, int hour, int minute,
                                                  QStringList readings, int chaptersPerDay, QString name)
{
    QString createdId;
    try {
        if (!provider)
            throw AppError(QStringLiteral("The reading plans are gone"));
        co_await provider->setReminder(true, hour, minute);
        // The wait above may have outlived the provider, so the earlier check no longer holds.
        if (!provider)
            throw AppError(QStringLiteral("The reading plans are gone"));
        createdId = (co_await provider->createPlan(readings, chaptersPerDay, name)).id;
    } catch (const std::exception &e) {
        // The global qualifier is needed because the member errorText() would hide the free
        // function. If createPlan failed, the reminder set before it stays on.
        debugLog(QStringLiteral("Could not create the reading plan: ") + ::errorText(e));
        if (self) {
            self->m_busy = false;
            self->m_errorText = AppMessages::instance().text(QStringLiteral("plan_create_failed"));
            emit self->changed();
        }
        co_return;
    }
    if (self)
        emit self->created(createdId);
}
