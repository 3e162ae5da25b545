#pragma once
// The state of the memorization page: the Review tab (the cards due today, one at a time, hidden until
// revealed, graded Missed/Hard/Good/Easy) and the All Verses tab (every card with its reviews and when
// it is due, removed at once). Both lists and the tab counts are those of the last load; a load runs
// at creation, after a removal and after the last card of a pass is graded, and restarts the pass.
//
// A grade counts once, for the card shown: it needs the card revealed, and the next card starts
// hidden. A page always loads; when stored cards could not be read, loadProblem says so in one line.

#include "l10n/AppMessages.h"
#include "models/MemorizationCard.h"
#include "utils/RowListModel.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

struct MemorizationRow
{
    MemorizationCard card;
    bool due = false;
    int daysUntilReview = 0;

    QString key() const { return card.id; }
    friend bool operator==(const MemorizationRow &, const MemorizationRow &) = default;
};

// Roles: cardId, reference, text, version, reviewsLabel ("3 reviews"), dueLabel ("Due now", "In 5 d"),
// isDue.
class MemorizationCardModel : public RowListModel<MemorizationRow>
{
public:
    explicit MemorizationCardModel(QObject *parent = nullptr);
};

class MemorizationPageState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(QString loadProblem READ loadProblem NOTIFY changed)
    // "Review (3)", "All Verses (7)".
    Q_PROPERTY(QString reviewTabTitle READ reviewTabTitle NOTIFY changed)
    Q_PROPERTY(QString allTabTitle READ allTabTitle NOTIFY changed)
    Q_PROPERTY(CountedListModel *allCards READ allCards CONSTANT)
    // The review pass.
    Q_PROPERTY(int dueCount READ dueCount NOTIFY changed)
    Q_PROPERTY(int currentIndex READ currentIndex NOTIFY changed)
    Q_PROPERTY(bool revealed READ revealed NOTIFY changed)
    Q_PROPERTY(QString position READ position NOTIFY changed)  // "2 / 3"
    Q_PROPERTY(double progress READ progress NOTIFY changed)   // (index + 1) / due
    Q_PROPERTY(QString currentReference READ currentReference NOTIFY changed)
    Q_PROPERTY(QString currentText READ currentText NOTIFY changed)
    Q_PROPERTY(QString currentVersion READ currentVersion NOTIFY changed)
    Q_PROPERTY(QString saveError READ saveError NOTIFY changed)

public:
    static QString notSavedMessage() { return AppMessages::instance().text(QStringLiteral("records_change_not_saved")); }
    static QString unreadableMessage() { return AppMessages::instance().text(QStringLiteral("memorization_unreadable")); }

    // Grades in the order of the buttons.
    enum class Grade { Missed, Hard, Good, Easy };
    Q_ENUM(Grade)

    explicit MemorizationPageState(QObject *parent = nullptr);

    bool loading() const { return m_loading; }
    QString loadProblem() const { return m_loadProblem; }
    QString reviewTabTitle() const;
    QString allTabTitle() const;
    MemorizationCardModel *allCards() const { return m_allCards; }
    int dueCount() const { return int(m_due.size()); }
    int currentIndex() const { return m_index; }
    bool revealed() const { return m_revealed; }
    QString position() const;
    double progress() const;
    QString currentReference() const { return currentCard() ? currentCard()->reference : QString(); }
    QString currentText() const { return currentCard() ? currentCard()->text : QString(); }
    QString currentVersion() const { return currentCard() ? currentCard()->version : QString(); }
    QString saveError() const { return m_saveError; }

    Q_INVOKABLE void load();
    Q_INVOKABLE void toggleReveal();
    // Records the grade for the card shown and moves on; the last card of the pass reloads.
    Q_INVOKABLE void grade(Grade grade);
    Q_INVOKABLE void remove(const QString &cardId);

    // "Due now", "In 0 d" (due tomorrow morning), "In 5 d".
    static QString dueLabel(bool due, int daysUntilReview);

signals:
    void changed();
    // A change did not reach the store (for the view's error message).
    void saveFailed(const QString &message);

private:
    const MemorizationCard *currentCard() const { return m_index < m_due.size() ? &m_due.at(m_index) : nullptr; }
    void reportSave(bool stored);

    bool m_loading = true;
    QString m_loadProblem;
    QString m_saveError;
    QList<MemorizationCard> m_due;
    int m_index = 0;
    bool m_revealed = false;
    MemorizationCardModel *m_allCards;
};
