#pragma once
// What the reader's verse tool actions (Strong's, commentary) share: the item their download dialog opens
// over, the provider whose selected version names the verse's book, and one run at a time. `show` starts
// a run for a verse ({book, chapter, verse} as the reader's selection gives them) unless one is under
// way; the run ends with the subclass's own panel signal, or with `ended`.

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

class MainProvider;
Q_MOC_INCLUDE("providers/MainProvider.h")

class VerseToolAction : public QObject
{
    Q_OBJECT
    QML_ANONYMOUS
    // The item the download dialog opens over.
    Q_PROPERTY(QQuickItem *context MEMBER m_context NOTIFY changed)
    // Gives the language of the selected version, in which the verse's book is named.
    Q_PROPERTY(MainProvider *provider MEMBER m_provider NOTIFY changed)
    Q_PROPERTY(bool busy READ isBusy NOTIFY changed)

public:
    bool isBusy() const { return m_busy; }

    // Starts the action for the verse; nothing happens while another runs.
    Q_INVOKABLE void show(const QVariantMap &verse);

    // The verse's book in English, from the language of the provider's selected version.
    static QString englishBook(const QString &book, const MainProvider *provider);

signals:
    void changed();
    // The action ended without a panel (declined, failed or nothing found).
    void ended();

protected:
    explicit VerseToolAction(QObject *parent) : QObject(parent) {}

    virtual QCoro::Task<> run(QVariantMap verse) = 0;
    // The run is over: another may start.
    void finish();

    QPointer<QQuickItem> m_context;
    QPointer<MainProvider> m_provider;

private:
    bool m_busy = false;
};
