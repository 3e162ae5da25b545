#pragma once
// Which verse the reader's study tools study. The study room (opened from the selection or the app
// bar) takes the first selected verse, else the current verse, and compares the selection, else that
// verse. The desktop study sidebar does the same but ignores a selection made by navigating to a
// verse; its identity (version, book, chapter, verse) changes whenever the sidebar must start anew.

#include "models/Verse.h"

#include <QObject>
#include <QPointer>
#include <QVariant>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <optional>

class MainProvider;

class StudyRoomState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(MainProvider *mainProvider READ mainProvider WRITE setMainProvider NOTIFY providerChanged)
    // The study room's verse (a Verse, or null) and compared verses.
    Q_PROPERTY(QVariant roomVerse READ roomVerse NOTIFY changed)
    Q_PROPERTY(QVariantList roomComparisonVerses READ roomComparisonVerses NOTIFY changed)
    // The sidebar's.
    Q_PROPERTY(QVariant sidebarVerse READ sidebarVerse NOTIFY changed)
    Q_PROPERTY(QVariantList sidebarComparisonVerses READ sidebarComparisonVerses NOTIFY changed)
    Q_PROPERTY(QString sidebarIdentity READ sidebarIdentity NOTIFY changed)

public:
    explicit StudyRoomState(QObject *parent = nullptr);

    MainProvider *mainProvider() const { return m_provider; }
    void setMainProvider(MainProvider *provider);

    QVariant roomVerse() const;
    QVariantList roomComparisonVerses() const;
    QVariant sidebarVerse() const;
    QVariantList sidebarComparisonVerses() const;
    QString sidebarIdentity() const;

    Q_INVOKABLE void clearSelection();

    static std::optional<Verse> roomVerseOf(const MainProvider &provider);
    static std::optional<Verse> sidebarVerseOf(const MainProvider &provider);

signals:
    void providerChanged();
    void changed();

private:
    QPointer<MainProvider> m_provider;
    QMetaObject::Connection m_selection;
    QMetaObject::Connection m_current;
    QMetaObject::Connection m_all;
};
