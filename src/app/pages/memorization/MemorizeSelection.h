#pragma once
// The reader's "Memorize": every selected verse becomes a card of the selected version (a verse
// already learnt is left as it is), the selection is cleared, and the view is told what to say.

#include "providers/MainProvider.h"

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

class MemorizeSelection : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(MainProvider *provider READ provider WRITE setProvider NOTIFY providerChanged)

public:
    explicit MemorizeSelection(QObject *parent = nullptr) : QObject(parent) {}

    MainProvider *provider() const { return m_provider; }
    void setProvider(MainProvider *provider);

    // Adds the selection; nothing when no verse is selected. Afterwards exactly one of the signals.
    Q_INVOKABLE void run();

signals:
    void providerChanged();
    // "2 verses added to memorization." (the view offers "Review").
    void added(const QString &message);
    // "Already in your memorization list."
    void alreadyThere(const QString &message);
    // A card did not reach the store.
    void notStored(const QString &message);

private:
    QPointer<MainProvider> m_provider;
};
