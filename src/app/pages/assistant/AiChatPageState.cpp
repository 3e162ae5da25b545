/*
 * Holds a conversation about a passage, asks AiService for answers and keeps the user's own
 * questions. sendMessage(), regenerateLastAnswer() and retryError() each settle the rows and the
 * history first and then call requestAnswer(), which packs the passage, history and language into
 * an AiQuestion. AiChatRequest waits for the reply and hands it to finishRequest(), which adds a
 * row and ends loading. m_isLoading allows one request at a time and blocks changes to the rows
 * meanwhile. The answer language and the user's questions are written to PreferenceStore when they
 * change.
 */
#include "pages/assistant/AiChatPageState.h"

#include "l10n/AppMessages.h"
#include "platform/Clipboard.h"
#include "platform/PreferenceStore.h"
#include "platform/SetIfChanged.h"
#include "services/AiHistoryService.h"
#include "widgets/common/MessageHost.h"

#include <QPointer>

AiChatMessageModel::AiChatMessageModel(QObject *parent)
    : RowListModel({{"role", &AiChatMessage::role},
                    {"content", &AiChatMessage::content},
                    {"question", &AiChatMessage::question}},
                   parent)
{
}

AiTextListModel::AiTextListModel(QObject *parent) : RowListModel({{"questionText", &AiTextRow::text}}, parent) {}

void AiTextListModel::setTexts(const QStringList &texts)
{
    QList<AiTextRow> rows;
    for (const QString &text : texts)
        rows.append({text});
    setRows(rows);
}

QStringList AiTextListModel::texts() const
{
    QStringList out;
    for (const AiTextRow &row : rows())
        out << row.text;
    return out;
}

// One request of a page: it holds no page, only a guarded pointer that goes null when the page closes.
class AiChatRequest
{
public:
    // The arguments are by value, so they live in the coroutine while it waits, whatever happens
    // to the page. The caller drops the returned task; a QCoro task starts at once and runs on
    // without it.
    static QCoro::Task<> run(QPointer<AiChatPageState> page, AiQuestion question, QString versionId)
    {
        QString answer;
        QString failure;
        try {
            answer = co_await AiService::askAboutVerse(question);
        } catch (const AiServiceException &e) {
            failure = e.message;
        } catch (const std::exception &e) {
            failure = QString::fromUtf8(e.what());
            const qsizetype at = failure.indexOf(QStringLiteral("Exception: "));
            // Takes out the 11 characters of "Exception: ", so "Exception: timed out" is shown as
            // "timed out".
            if (at >= 0)
                failure.remove(at, 11);
        }
        // failure is still null when nothing was caught; that is the mark of success here.
        if (failure.isNull()) {
            // Recorded whether or not the page is still open.
            AiHistoryService::add(answer, versionId, question.responseLanguage, question.question, question.verseReference);
            if (page)
                page->finishRequest(QStringLiteral("assistant"), answer, QString());
        } else if (page) {
            // The error row carries its question, which retryError() needs to ask again.
            page->finishRequest(QStringLiteral("error"), failure, question.question);
        }
    }
};

AiChatPageState::AiChatPageState(QObject *parent) : QObject(parent)
{
    // Fills the suggestions in the initial language; loadPreferences() fills them again only when
    // the stored language differs.
    refreshSuggestions();
    loadPreferences();
}

void AiChatPageState::setVerses(const QVariantList &verses)
{
    // Set and signalled without a comparison, unlike the label and the version.
    m_verses = verses;
    emit passageChanged();
}

void AiChatPageState::setReferenceLabel(const QString &label)
{
    if (setIfChanged(m_referenceLabel, label))
        emit passageChanged();
}

void AiChatPageState::setVersionId(const QString &id)
{
    if (setIfChanged(m_versionId, id))
        emit passageChanged();
}

void AiChatPageState::setGroundedPassages(const QVariantList &passages)
{
    m_groundedPassages = passages;
    emit passageChanged();
}

QString AiChatPageState::fullVerseText() const
{
    QStringList texts;
    // A verse without "text" adds an empty string; the texts "a" and "b" give "a b".
    for (const QVariant &verse : m_verses)
        texts << verse.toMap().value(QStringLiteral("text")).toString();
    return texts.join(QLatin1Char(' '));
}

void AiChatPageState::setPassagesExpanded(bool expanded)
{
    if (setIfChanged(m_passagesExpanded, expanded))
        emit passagesExpandedChanged();
}

void AiChatPageState::setResponseLanguage(const QString &language)
{
    // Every value but "en" becomes "am", and the comparison follows the mapping: "fr" while "am"
    // is set changes and stores nothing.
    const QString next = language == QLatin1String("en") ? QStringLiteral("en") : QStringLiteral("am");
    if (!setIfChanged(m_responseLanguage, next))
        return;
    PreferenceStore::instance().setString(languageKey, next);
    refreshSuggestions();
    emit responseLanguageChanged();
}

// The texts are in the answer language, not the interface language, so this must run after each
// change of m_responseLanguage.
void AiChatPageState::refreshSuggestions()
{
    QStringList texts;
    for (const char *key : {"ai_suggested_meaning", "ai_suggested_context", "ai_suggested_apply", "ai_suggested_related",
                            "ai_suggested_author"})
        texts << text(QString::fromLatin1(key));
    m_suggestedQuestions.setTexts(texts);
}

QString AiChatPageState::text(const QString &key, const QVariantMap &params) const
{
    AppMessages::Params filled;
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        filled.append({it.key(), it.value().toString()});
    return AppMessages::fill(AppMessages::lookup(m_responseLanguage, key), filled);
}

QString AiChatPageState::passagesIncludedText(int count) const
{
    // Only 1 takes the singular text; 0 and 3 both take the other.
    return text(count == 1 ? QStringLiteral("ai_passages_included_one") : QStringLiteral("ai_passages_included"),
                {{QStringLiteral("count"), QString::number(count)}});
}

void AiChatPageState::loadPreferences()
{
    const PreferenceStore &store = PreferenceStore::instance();
    const QString language = store.getString(languageKey).value_or(QString());
    m_customQuestions.setTexts(store.getStringList(customQuestionsKey).value_or(QStringList()));
    // Compares by "en" or not, so a missing or unknown stored value counts as "am". The value came
    // from the store, so it is not written back.
    if ((language == QLatin1String("en")) != (m_responseLanguage == QLatin1String("en"))) {
        m_responseLanguage = language == QLatin1String("en") ? QStringLiteral("en") : QStringLiteral("am");
        refreshSuggestions();
        emit responseLanguageChanged();
    }
}

// The turns before beforeIndex, or all of them when it is negative; an index past the end is cut
// to the row count. Error rows are left out, so a failed request is not sent as part of the talk.
QList<AiConversationTurn> AiChatPageState::conversationHistory(int beforeIndex) const
{
    QList<AiConversationTurn> turns;
    const QList<AiChatMessage> &all = m_messages.rows();
    const qsizetype end = beforeIndex < 0 ? all.size() : std::min<qsizetype>(beforeIndex, all.size());
    for (qsizetype i = 0; i < end; ++i)
        if (all[i].role == QLatin1String("user") || all[i].role == QLatin1String("assistant"))
            turns.append({all[i].role, all[i].content});
    return turns;
}

bool AiChatPageState::sendMessage(const QString &rawText)
{
    const QString question = rawText.trimmed();
    if (question.isEmpty() || m_isLoading)
        return false;
    // Taken before the question is appended; otherwise the question would be in the history as
    // well as in the request.
    const QList<AiConversationTurn> history = conversationHistory();
    appendMessage(QStringLiteral("user"), question);
    requestAnswer(question, history);
    return true;
}

// Adds no row for the question: the callers see to it that the list is right before the call.
void AiChatPageState::requestAnswer(const QString &question, const QList<AiConversationTurn> &history)
{
    if (m_isLoading)
        return;
    // Set before the request starts, since finishRequest() is what clears it.
    setLoading(true);
    emit scrollToBottomRequested();
    // A snapshot: a later change of passage or language does not reach a request under way.
    AiQuestion request;
    request.bibleVersion = m_versionId;
    request.conversationHistory = history;
    for (const QVariant &passage : m_groundedPassages) {
        const QVariantMap map = passage.toMap();
        request.groundedPassages.append({map.value(QStringLiteral("reference")).toString(), map.value(QStringLiteral("text")).toString()});
    }
    request.question = question;
    request.responseLanguage = m_responseLanguage;
    request.verseReference = m_referenceLabel;
    request.verseText = fullVerseText();
    AiChatRequest::run(QPointer<AiChatPageState>(this), std::move(request), m_versionId);
}

void AiChatPageState::finishRequest(const QString &role, const QString &content, const QString &question)
{
    appendMessage(role, content, question);
    setLoading(false);
    emit scrollToBottomRequested();
}

// Drops the last answer with any rows after it and asks its question again. With the rows user,
// assistant, user, assistant, answer is 3 and asked is 2: rows 0 and 1 become the history, rows 0
// to 2 stay, and the new answer follows them.
void AiChatPageState::regenerateLastAnswer()
{
    if (m_isLoading)
        return;
    const QList<AiChatMessage> &all = m_messages.rows();
    qsizetype answer = all.size() - 1;
    while (answer >= 0 && all[answer].role != QLatin1String("assistant"))
        --answer;
    if (answer < 0)
        return;
    qsizetype asked = answer - 1;
    while (asked >= 0 && all[asked].role != QLatin1String("user"))
        --asked;
    if (asked < 0)
        return;
    // Question and history are copied before setRows(), because all refers to the model's own
    // rows.
    const QString question = all[asked].content;
    const QList<AiConversationTurn> history = conversationHistory(int(asked));
    m_messages.setRows(all.mid(0, answer));
    requestAnswer(question, history);
}

void AiChatPageState::retryError(int index)
{
    const QList<AiChatMessage> &all = m_messages.rows();
    if (m_isLoading || index < 0 || index >= all.size())
        return;
    const QString question = all[index].question;
    // Rows without a question of their own, such as answers, cannot be retried.
    if (question.isEmpty())
        return;
    qsizetype asked = index - 1;
    while (asked >= 0 && all[asked].role != QLatin1String("user"))
        --asked;
    // The history ends before the user row that led to the error: for user, assistant, user,
    // error, index is 3, asked is 2 and the first two rows are sent. With no user row above, the
    // history is empty.
    const QList<AiConversationTurn> history = conversationHistory(asked < 0 ? 0 : int(asked));
    QList<AiChatMessage> rest = all;
    // Only the error row goes; the user's question stays, and the new reply is added at the end.
    rest.removeAt(index);
    m_messages.setRows(rest);
    requestAnswer(question, history);
}

void AiChatPageState::copyAnswer(const QString &answer)
{
    Clipboard::instance().setText(answer);
    showNotice(text(QStringLiteral("ai_answer_copied")), answerCopiedMs);
}

void AiChatPageState::clearConversation()
{
    // Refused while loading, or the reply would land in an emptied list without its question.
    if (m_isLoading || m_messages.rows().isEmpty())
        return;
    m_messages.setRows({});
}

void AiChatPageState::addCustomQuestion(const QString &rawText)
{
    const QString question = rawText.trimmed();
    if (question.isEmpty())
        return;
    QStringList saved = m_customQuestions.texts();
    // An exact comparison after trimming, so another letter case is a new question. It comes
    // before the limit check: a duplicate in a full list is reported as a duplicate.
    if (saved.contains(question)) {
        showNotice(text(QStringLiteral("ai_question_already_added")), noticeMs);
        return;
    }
    if (saved.size() >= maxCustomQuestions) {
        showNotice(text(QStringLiteral("ai_question_limit")), noticeMs);
        return;
    }
    saved.append(question);
    m_customQuestions.setTexts(saved);
    saveCustomQuestions();
}

void AiChatPageState::removeCustomQuestion(const QString &question)
{
    QStringList saved = m_customQuestions.texts();
    // Without an exact match nothing is stored.
    if (!saved.removeOne(question))
        return;
    m_customQuestions.setTexts(saved);
    saveCustomQuestions();
}

void AiChatPageState::saveCustomQuestions()
{
    PreferenceStore::instance().setStringList(customQuestionsKey, m_customQuestions.texts());
}

void AiChatPageState::appendMessage(const QString &role, const QString &content, const QString &question)
{
    QList<AiChatMessage> next = m_messages.rows();
    // Numbers go on counting when rows are removed or cleared, so a new row does not take the
    // number of an earlier one.
    next.append({m_nextMessageId++, role, content, question});
    m_messages.setRows(next);
}

void AiChatPageState::setLoading(bool loading)
{
    if (setIfChanged(m_isLoading, loading))
        emit loadingChanged();
}

void AiChatPageState::showNotice(const QString &notice, int durationMs)
{
    MessageHost::instance().showSnackBar(notice, durationMs);
}
