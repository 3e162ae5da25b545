#pragma once
// The state of the backup sheet: "Export backup" writes the whole store to a backup file in the
// documents folder; "Restore from file" lets the user pick a file and restores it. Both read and write
// on a worker: a large store takes seconds. `message` says what
// came of the last one; `busy` runs from the press to its end. A restore that ends after the sheet is
// gone changes nothing on the sheet (the store is restored all the same).

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <QCoro/QCoroTask>

class BackupSheetState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    Q_PROPERTY(QString message READ message NOTIFY changed)

public:
    using QObject::QObject;

    bool busy() const { return m_busy; }
    QString message() const { return m_message; }

    Q_INVOKABLE void exportBackup();
    Q_INVOKABLE void restoreFromFile();
    // Each runs on a worker while the sheet shows busy.
    QCoro::Task<> writeBackup();
    QCoro::Task<> restore();

signals:
    void changed();

private:
    void finish(const QString &message);

    bool m_busy = false;
    QString m_message;
};
