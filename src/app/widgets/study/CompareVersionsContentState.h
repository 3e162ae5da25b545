#pragma once
// The state of the version comparison (CompareVersionsContent.qml): the compared verses of the current
// version beside the same verses in every other version whose text is on the device, one entry per
// version, the current version first and the others by name (code-unit order).
//
// On start every version on the device that is not in memory yet is loaded, one after another, each
// parsed on a worker and stored by the provider; a version that fails is left out. Then the entries
// are built once. A verse is matched by book (through the English name and the version's language),
// chapter and verse span: a verse falls inside another version's range entry ("14-15"), and a
// compared range takes every verse of the other version within it, their texts joined by blanks.

#include "models/BibleVersion.h"
#include "models/Verse.h"
#include "utils/RowListModel.h"

#include <QCoro/QCoroTask>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

class MainProvider;

// One compared version.
struct VersionEntry
{
    QString id;
    QString name;
    QString language;
    QStringList texts; // one per compared verse, empty where the version lacks it
    bool allFound = false;

    QString key() const { return id; }
    bool operator==(const VersionEntry &) const = default;
};

namespace CompareVersions {
// "English", "Amharic", "Oromo", "Tigrinya", else the code in upper case.
QString languageLabel(const QString &code);
// "John 3:16", with "-17" for a range.
QString verseReference(const Verse &verse);
// The view's title: the reference of a single verse, else "Compare N Verses".
QString title(const QList<Verse> &verses);
// The entries for the compared verses (of the selected version), from the versions in memory.
QList<VersionEntry> buildEntries(const QList<BibleVersion> &versions, const QHash<QString, QList<Verse>> &loaded,
                                 const QString &selectedVersion, const QList<Verse> &compared);
} // namespace CompareVersions

// Roles: versionId, name, languageLabel, isCurrent, allFound, blocks (per compared verse {"reference",
// "text", "found"}).
class VersionEntryModel : public RowListModel<VersionEntry>
{
public:
    explicit VersionEntryModel(QObject *parent = nullptr);

    const QList<VersionEntry> &entries() const { return rows(); }
    void reset(const QList<VersionEntry> &entries, const QString &currentId, const QStringList &references);

private:
    QVariantList blocks(const VersionEntry &entry) const;

    QString m_currentId;
    QStringList m_references; // per compared verse; empty strings when only one verse is compared
};

class CompareVersionsContentState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(MainProvider *mainProvider READ mainProvider WRITE setMainProvider NOTIFY changed)
    Q_PROPERTY(QVariantList verses READ verseList WRITE setVerseList NOTIFY changed)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(CountedListModel *entries READ entries CONSTANT)

public:
    explicit CompareVersionsContentState(QObject *parent = nullptr);

    MainProvider *mainProvider() const { return m_provider; }
    void setMainProvider(MainProvider *provider);
    QVariantList verseList() const;
    void setVerseList(const QVariantList &verses);
    void setVerses(const QList<Verse> &verses);
    const QList<Verse> &verses() const { return m_verses; }
    bool isLoading() const { return m_loading; }
    QString title() const { return CompareVersions::title(m_verses); }
    VersionEntryModel *entries() { return &m_entries; }

    // Loads what is on the device and builds the entries, once (the view calls it when shown).
    Q_INVOKABLE void start();

signals:
    void changed();

private:
    QCoro::Task<> load();

    QPointer<MainProvider> m_provider;
    QList<Verse> m_verses;
    bool m_loading = true;
    bool m_started = false;
    VersionEntryModel m_entries;
};
