#pragma once
// The topics browser: the built-in topics narrowed by kind, by initial letter and by a search text
// over every label's name and tags (letter variants and case ignored), named and sorted in the page's
// language (the one chosen in its menu, else the selected version's). A failed load shows its error
// state until retry() loads again.

#include "services/TopicService.h"
#include "utils/RowListModel.h"

#include <QCoro/QCoroTask>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

class MainProvider;
Q_MOC_INCLUDE("providers/MainProvider.h")

// One topic card.
struct TopicRow
{
    int topicIndex = -1; // position in the loaded list (for TopicPassagesState.topicIndex)
    QString name;
    int type = 0; // 1 topic, 2 Old Testament story, 3 New Testament story
    int referenceCount = 0;
    QString tags; // joined by " · "

    QString key() const { return QString::number(topicIndex); }
    friend bool operator==(const TopicRow &, const TopicRow &) = default;
};

// Roles: topicIndex, name, type, referenceCount, tags.
class TopicListModel : public RowListModel<TopicRow>
{
public:
    explicit TopicListModel(QObject *parent = nullptr);
    int topicIndexAt(int row) const { return row >= 0 && row < rows().size() ? rows().at(row).topicIndex : -1; }
};

class TopicsPageState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(MainProvider *provider READ provider WRITE setProvider NOTIFY changed)
    Q_PROPERTY(QString language READ language NOTIFY changed) // the page's language
    Q_PROPERTY(bool isAmharic READ isAmharic NOTIFY changed)
    Q_PROPERTY(QString topicLanguage READ topicLanguage WRITE setTopicLanguage NOTIFY changed) // "" until chosen
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY changed)
    Q_PROPERTY(bool loadFailed READ loadFailed NOTIFY changed)
    Q_PROPERTY(QString query READ query WRITE setQuery NOTIFY changed)
    Q_PROPERTY(int typeFilter READ typeFilter WRITE setTypeFilter NOTIFY changed)       // 0: all kinds
    Q_PROPERTY(QString letterFilter READ letterFilter WRITE setLetterFilter NOTIFY changed) // "": all letters
    Q_PROPERTY(QStringList letters READ letters NOTIFY changed)
    Q_PROPERTY(bool showReset READ showReset NOTIFY changed)
    Q_PROPERTY(CountedListModel *topics READ topics CONSTANT)
    Q_PROPERTY(int selectedTopicIndex READ selectedTopicIndex NOTIFY changed) // -1: the list is shown
    Q_PROPERTY(QString selectedTopicLanguage READ selectedTopicLanguage NOTIFY changed)

public:
    // Starts loading the topics.
    explicit TopicsPageState(QObject *parent = nullptr);

    MainProvider *provider() const { return m_provider; }
    void setProvider(MainProvider *provider);
    QString language() const;
    bool isAmharic() const { return language() == u"am"; }
    const QString &topicLanguage() const { return m_topicLanguage; }
    void setTopicLanguage(const QString &language); // clears the letter filter
    bool isLoading() const { return !m_all && !m_loadFailed; }
    bool loadFailed() const { return m_loadFailed; }
    const QString &query() const { return m_query; }
    void setQuery(const QString &query);
    int typeFilter() const { return m_typeFilter; }
    void setTypeFilter(int type);
    const QString &letterFilter() const { return m_letterFilter; }
    void setLetterFilter(const QString &letter);
    QStringList letters() const;
    bool showReset() const { return !m_query.isEmpty() || m_typeFilter != 0 || !m_letterFilter.isEmpty(); }
    TopicListModel *topics() const { return m_topics; }
    int selectedTopicIndex() const { return m_selectedTopicIndex; }
    const QString &selectedTopicLanguage() const { return m_selectedTopicLanguage; }

    Q_INVOKABLE void retry();
    Q_INVOKABLE void resetFilters();
    // A card: shows that topic's passages in the page's language.
    Q_INVOKABLE void selectTopic(int row);
    Q_INVOKABLE void clearSelectedTopic();

signals:
    void changed();

private:
    void startLoad();
    static QCoro::Task<> loadTopics(QPointer<TopicsPageState> self, int generation);
    void refilter();
    const QList<int> &sortedOrder(const QString &language);

    QPointer<MainProvider> m_provider;
    TopicList m_all;
    bool m_loadFailed = false;
    int m_loadGeneration = 0;
    QString m_topicLanguage;
    QString m_query;
    int m_typeFilter = 0;
    QString m_letterFilter;
    int m_selectedTopicIndex = -1;
    QString m_selectedTopicLanguage;
    QString m_shownLanguage; // of the rows shown
    QHash<QString, QList<int>> m_sortedByLanguage; // topic positions sorted by name
    TopicListModel *m_topics;
};
