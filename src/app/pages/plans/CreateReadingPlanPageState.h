#pragma once
// The create-plan page: a name, whole books of the selected version (offered are the books with loaded
// verses, each with the chapters it has, in Bible order), chapters per day and the reminder time.
// Creating turns the daily reminder on at that time and stores the plan; then `created` names the new
// plan, for the start options. A failure keeps what was done and says "Could not save your plan.
// Please try again."; missing input says what is missing and stores nothing.

#include "pages/plans/PlanListModels.h"

#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>
#include <QCoro/QCoroTask>

class MainProvider;
class ReadingPlanProvider;
Q_MOC_INCLUDE("providers/MainProvider.h")
Q_MOC_INCLUDE("providers/ReadingPlanProvider.h")

class CreateReadingPlanPageState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(ReadingPlanProvider *provider READ provider WRITE setProvider NOTIFY changed)
    Q_PROPERTY(MainProvider *reading READ reading WRITE setReading NOTIFY changed)
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY changed)
    Q_PROPERTY(int chaptersPerDay READ chaptersPerDay WRITE setChaptersPerDay NOTIFY changed)
    Q_PROPERTY(int reminderHour READ reminderHour NOTIFY changed)
    Q_PROPERTY(int reminderMinute READ reminderMinute NOTIFY changed)
    Q_PROPERTY(QString reminderText READ reminderText NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    Q_PROPERTY(QString errorText READ errorText NOTIFY changed)
    // "<n> chapters · <d> days"
    Q_PROPERTY(QString summary READ summary NOTIFY changed)
    Q_PROPERTY(CountedListModel *books READ books CONSTANT)

public:
    explicit CreateReadingPlanPageState(QObject *parent = nullptr);

    ReadingPlanProvider *provider() const { return m_provider; }
    // Takes the provider's reminder time as the page's.
    void setProvider(ReadingPlanProvider *provider);
    MainProvider *reading() const { return m_reading; }
    void setReading(MainProvider *reading);
    QString name() const { return m_name; }
    void setName(const QString &name);
    int chaptersPerDay() const { return m_chaptersPerDay; }
    void setChaptersPerDay(int chapters);
    int reminderHour() const { return m_reminderHour; }
    int reminderMinute() const { return m_reminderMinute; }
    QString reminderText() const;
    bool busy() const { return m_busy; }
    QString errorText() const { return m_errorText; }
    QString summary() const;
    PlanBookModel *books() { return &m_books; }

    // The readings of the chosen books, in Bible order: "Genesis 1", "Genesis 2", ...
    QStringList readings() const;
    int dayCount() const;

    Q_INVOKABLE void toggleBook(const QString &english);
    Q_INVOKABLE void setReminderTime(int hour, int minute);
    Q_INVOKABLE void create();

signals:
    void changed();
    // The plan was stored (not started).
    void created(const QString &planId);

private:
    struct BookChapters
    {
        QString english;
        QString title;
        QList<int> chapters; // ascending
    };

    void rebuildChapters();
    void refreshBooks();
    static QCoro::Task<> perform(QPointer<CreateReadingPlanPageState> self, QPointer<ReadingPlanProvider> provider,
                                 int hour, int minute, QStringList readings, int chaptersPerDay, QString name);

    QPointer<ReadingPlanProvider> m_provider;
    QPointer<MainProvider> m_reading;
    QString m_name;
    int m_chaptersPerDay = 1;
    int m_reminderHour = 19;
    int m_reminderMinute = 0;
    bool m_busy = false;
    QString m_errorText;
    QSet<QString> m_selected;
    QList<BookChapters> m_chapterMap;
    QString m_chapterMapKey; // the version and verse count the map was built from
    PlanBookModel m_books;
};
