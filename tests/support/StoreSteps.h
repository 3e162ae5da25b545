#pragma once
// A known sequence of changes of every kind a preference store keeps (a member set and removed, an
// item added, a whole record text, a number, a text), numbered from 1, each the same whenever it is
// made again. store-writer makes them in a child process; the crash tests kill it anywhere and check
// that the store holds what the sequence holds after the last change the child was told was written
// (or one of the few after it that may have landed before the kill).

#include "platform/PreferenceStore.h"

#include <QString>
#include <QStringList>
#include <algorithm>

namespace teststeps {

inline constexpr int kinds = 7;

inline void apply(PreferenceStore &store, qint64 step)
{
    const QString n = QString::number(step);
    switch (step % kinds) {
    case 0:
        store.setMember(QStringLiteral("verseNotes"), QStringLiteral("n") + n, "\"note " + n.toUtf8() + '"');
        break;
    case 1:
        store.addItem(QStringLiteral("markedVerses"), QStringLiteral("m") + n);
        break;
    case 2: // the note of two steps before
        store.removeMember(QStringLiteral("verseNotes"), QStringLiteral("n") + QString::number(step - 2));
        break;
    case 3:
        store.setInt(QStringLiteral("crashStep"), step);
        break;
    case 4:
        store.replaceMembers(QStringLiteral("verseTags"), {{QStringLiteral("t") + n, QByteArray("[\"x\"]")}});
        break;
    case 5:
        store.setMember(QStringLiteral("verseColors"), QStringLiteral("c") + n, n.toUtf8());
        break;
    default:
        store.setString(QStringLiteral("crashText"), QStringLiteral("[") + n + QLatin1Char(']'));
        break;
    }
}

// What the store holds after every step up to `last`: the names of each record key in order, and the
// plain values.
struct Expected
{
    QStringList notes, marked, tags, colors;
    qint64 crashStep = 0;
    QString crashText;

    static Expected after(qint64 last)
    {
        Expected e;
        for (qint64 step = 1; step <= last; ++step) {
            const QString n = QString::number(step);
            switch (step % kinds) {
            case 0:
                e.notes.append(QStringLiteral("n") + n);
                break;
            case 1:
                e.marked.append(QStringLiteral("m") + n);
                break;
            case 2:
                e.notes.removeOne(QStringLiteral("n") + QString::number(step - 2));
                break;
            case 3:
                e.crashStep = step;
                break;
            case 4:
                e.tags = {QStringLiteral("t") + n};
                break;
            case 5:
                e.colors.append(QStringLiteral("c") + n);
                break;
            default:
                e.crashText = QStringLiteral("[") + n + QLatin1Char(']');
                break;
            }
        }
        return e;
    }

    static QStringList names(const PreferenceStore &store, const QString &key)
    {
        QStringList names;
        for (const PreferenceStore::Member &member : store.members(key).value_or(PreferenceStore::Members()))
            names.append(member.name);
        return names;
    }

    bool heldBy(const PreferenceStore &store) const
    {
        return names(store, QStringLiteral("verseNotes")) == notes && names(store, QStringLiteral("markedVerses")) == marked
            && names(store, QStringLiteral("verseTags")) == tags && names(store, QStringLiteral("verseColors")) == colors
            && store.getInt(QStringLiteral("crashStep")).value_or(0) == crashStep
            && store.getString(QStringLiteral("crashText")).value_or(QString()) == crashText;
    }
};

} // namespace teststeps
