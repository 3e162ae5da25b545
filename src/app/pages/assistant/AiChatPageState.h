#pragma once
// The state of the passage chat (AiChatPage.qml): the passage and its related passages, the
// conversation (user questions, answers and error bubbles), the one request in flight, the response
// language and the saved questions (both kept in the preference store).
//
// A request runs in a task that holds no page: it records a successful answer in the question
// history first and then hands the answer or failure over through a QPointer, so a page closed
// meanwhile gets nothing and the history still gets the answer.
//
// The page's texts follow the response language, not the interface language: text(key) looks them up.

#include "services/AiService.h"
#include "utils/RowListModel.h"

#include <QObject>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

struct AiChatMessage
{
    int id = 0; // unique within the page
    QString role; // "user", "assistant" or "error"
    QString content;
    QString question; // error bubbles: the question that failed

    QString key() const { return QString::number(id); }
    bool operator==(const AiChatMessage &) const = default;
};

// Roles: role, content, question.
class AiChatMessageModel : public RowListModel<AiChatMessage>
{
public:
    explicit AiChatMessageModel(QObject *parent = nullptr);
};

struct AiTextRow
{
    QString text;
    const QString &key() const { return text; }
    bool operator==(const AiTextRow &) const = default;
};

// A list of texts (saved questions, suggested questions) with one role, "questionText".
class AiTextListModel : public RowListModel<AiTextRow>
{
public:
    explicit AiTextListModel(QObject *parent = nullptr);
    void setTexts(const QStringList &texts);
    QStringList texts() const;
};

class AiChatPageState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QVariantList verses READ verses WRITE setVerses NOTIFY passageChanged)
    Q_PROPERTY(QString referenceLabel READ referenceLabel WRITE setReferenceLabel NOTIFY passageChanged)
    Q_PROPERTY(QString versionId READ versionId WRITE setVersionId NOTIFY passageChanged)
    Q_PROPERTY(QVariantList groundedPassages READ groundedPassages WRITE setGroundedPassages NOTIFY passageChanged)
    Q_PROPERTY(QString fullVerseText READ fullVerseText NOTIFY passageChanged)
    Q_PROPERTY(CountedListModel *messages READ messages CONSTANT)
    Q_PROPERTY(CountedListModel *customQuestions READ customQuestions CONSTANT)
    Q_PROPERTY(CountedListModel *suggestedQuestions READ suggestedQuestions CONSTANT)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY loadingChanged)
    Q_PROPERTY(bool passagesExpanded READ passagesExpanded WRITE setPassagesExpanded NOTIFY passagesExpandedChanged)
    Q_PROPERTY(QString responseLanguage READ responseLanguage WRITE setResponseLanguage NOTIFY responseLanguageChanged)

public:
    static inline const QString languageKey = QStringLiteral("ai_response_language");
    static inline const QString customQuestionsKey = QStringLiteral("ai_custom_questions");
    static constexpr int maxCustomQuestions = 20;
    static constexpr int answerCopiedMs = 2000;
    static constexpr int noticeMs = 3000; // the messages that name no time of their own

    explicit AiChatPageState(QObject *parent = nullptr);

    QVariantList verses() const { return m_verses; }
    void setVerses(const QVariantList &verses);
    QString referenceLabel() const { return m_referenceLabel; }
    void setReferenceLabel(const QString &label);
    QString versionId() const { return m_versionId; }
    void setVersionId(const QString &id);
    QVariantList groundedPassages() const { return m_groundedPassages; }
    void setGroundedPassages(const QVariantList &passages);
    // The verses' texts joined by one blank.
    QString fullVerseText() const;

    AiChatMessageModel *messages() { return &m_messages; }
    AiTextListModel *customQuestions() { return &m_customQuestions; }
    AiTextListModel *suggestedQuestions() { return &m_suggestedQuestions; }
    bool isLoading() const { return m_isLoading; }
    bool passagesExpanded() const { return m_passagesExpanded; }
    void setPassagesExpanded(bool expanded);
    QString responseLanguage() const { return m_responseLanguage; }
    // Sets and stores the language when it differs.
    Q_INVOKABLE void setResponseLanguage(const QString &language);

    // The page's text of key in the response language ("@name" replaced by each parameter given).
    Q_INVOKABLE QString text(const QString &key, const QVariantMap &params = {}) const;
    // "n locally verified related passage(s) included".
    Q_INVOKABLE QString passagesIncludedText(int count) const;

    Q_INVOKABLE void loadPreferences();
    // Asks the trimmed text; false (nothing done) when it is blank or an answer is pending.
    Q_INVOKABLE bool sendMessage(const QString &text);
    Q_INVOKABLE void regenerateLastAnswer();
    Q_INVOKABLE void retryError(int index);
    Q_INVOKABLE void copyAnswer(const QString &text);
    Q_INVOKABLE void clearConversation();
    // The add-question dialog's result: saved, or a message says why not.
    Q_INVOKABLE void addCustomQuestion(const QString &text);
    Q_INVOKABLE void removeCustomQuestion(const QString &text);

    // The turns of the user and assistant messages before beforeIndex (all when -1).
    QList<AiConversationTurn> conversationHistory(int beforeIndex = -1) const;

signals:
    void passageChanged();
    void loadingChanged();
    void passagesExpandedChanged();
    void responseLanguageChanged();
    // After a question, an answer or an error was added: the list should show its end.
    void scrollToBottomRequested();

private:
    friend class AiChatRequest;
    void requestAnswer(const QString &question, const QList<AiConversationTurn> &history);
    void appendMessage(const QString &role, const QString &content, const QString &question = QString());
    void finishRequest(const QString &role, const QString &content, const QString &question);
    void setLoading(bool loading);
    void saveCustomQuestions();
    void refreshSuggestions();
    void showNotice(const QString &text, int durationMs);

    QVariantList m_verses;
    QString m_referenceLabel;
    QString m_versionId;
    QVariantList m_groundedPassages;
    AiChatMessageModel m_messages;
    AiTextListModel m_customQuestions;
    AiTextListModel m_suggestedQuestions;
    bool m_isLoading = false;
    bool m_passagesExpanded = false;
    QString m_responseLanguage = QStringLiteral("am");
    int m_nextMessageId = 1;
};
