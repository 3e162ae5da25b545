#pragma once
// The changes of the record lists (StoredRecords) handed to the preference store's writer without
// waiting for it, so that a large write under way (a sync, a restore) never holds up the window. A
// write that then fails keeps them pending in the store (written with a later one) and is told with
// notWritten: once for each kind of change that did not reach the file, in the words its screen uses.

#include "platform/UnwrittenChanges.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <variant>

class UnwrittenRecords : public QObject
{
    Q_OBJECT

public:
    static UnwrittenRecords &instance();

    // A change just handed to the store's writer; messageKey names the words that tell the reader it
    // did not reach the file.
    void handedOver(const QString &messageKey);

signals:
    // The store's writer failed to write a change handed to it earlier: the message's text.
    void notWritten(const QString &message);

private:
    void tellNotWritten();

    QPointer<PreferenceStore> m_store; // the store listened to (tests make it anew)
    UnwrittenChanges<std::monostate> m_unwritten; // by message key
};
