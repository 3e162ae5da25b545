#pragma once
// The passages of one topic, read from the version selected when they are first loaded (kept for the
// life of the page): one row per reference, with the verses the version has for it.

#include "services/TopicService.h"
#include "utils/RowListModel.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

class MainProvider;
Q_MOC_INCLUDE("providers/MainProvider.h")

struct TopicPassageRow
{
    int position = -1;    // in the topic's references
    QString reference;    // "John 3:16-18" in the version's language
    bool available = false; // false: "Not available in this translation"
    QString firstText;    // the first verse's text
    QStringList verseLines; // "3:16 For God so loved…", one per verse entry
    QString book;         // of the first verse, for "Open chapter"
    int chapter = 0;
    int verse = 0;

    QString key() const { return QString::number(position); }
    friend bool operator==(const TopicPassageRow &, const TopicPassageRow &) = default;
};

// Roles: reference, available, firstText, verseLines, book, chapter, verse. Rows are handed to the view
// a page at a time as it scrolls (a topic may have thousands).
class TopicPassagesModel : public RowListModel<TopicPassageRow>
{
public:
    static constexpr int pageSize = 50;

    explicit TopicPassagesModel(QObject *parent = nullptr);
    bool canFetchMore(const QModelIndex &parent) const override;
    void fetchMore(const QModelIndex &parent) override;
    int total() const { return int(m_passages.size()); }

    // A load: the first page of the passages, as one reset.
    void setPassages(const QList<TopicPassage> &passages, const QString &language);
    const TopicPassage &passageAt(int row) const { return m_passages.at(row); }

private:
    TopicPassageRow rowOf(int position) const;

    QList<TopicPassage> m_passages;
    QString m_language;
};

class TopicPassagesState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(MainProvider *provider READ provider WRITE setProvider NOTIFY changed)
    Q_PROPERTY(int topicIndex READ topicIndex WRITE setTopicIndex NOTIFY changed) // in the loaded topics
    Q_PROPERTY(QString language READ language WRITE setLanguage NOTIFY changed)   // the topic's language
    Q_PROPERTY(QString title READ title NOTIFY changed)       // the topic's name in that language
    Q_PROPERTY(QString versionName READ versionName NOTIFY changed)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY changed)
    Q_PROPERTY(bool loadFailed READ loadFailed NOTIFY changed)
    Q_PROPERTY(CountedListModel *passages READ passages CONSTANT)

public:
    explicit TopicPassagesState(QObject *parent = nullptr);

    MainProvider *provider() const { return m_provider; }
    void setProvider(MainProvider *provider);
    int topicIndex() const { return m_topicIndex; }
    void setTopicIndex(int index);
    const QString &language() const { return m_language; }
    void setLanguage(const QString &language);
    QString title() const;
    const QString &versionName() const { return m_versionName; }
    bool isLoading() const { return m_isLoading; }
    bool loadFailed() const { return m_loadFailed; }
    TopicPassagesModel *passages() const { return m_passages; }
    const QString &version() const { return m_version; }

    // Reads the passages (the view calls it when shown, and for "Retry").
    Q_INVOKABLE void load();
    QCoro::Task<> loadPassages();

signals:
    void changed();

private:
    static QCoro::Task<> run(QPointer<TopicPassagesState> self, int generation);

    QPointer<MainProvider> m_provider;
    int m_topicIndex = -1;
    QString m_language = QStringLiteral("en");
    QString m_version; // taken at the first load
    QString m_versionName;
    bool m_isLoading = false;
    bool m_loadFailed = false;
    int m_loadGeneration = 0;
    TopicPassagesModel *m_passages;
};
