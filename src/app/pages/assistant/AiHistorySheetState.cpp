#include "pages/assistant/AiHistorySheetState.h"

#include "l10n/AppMessages.h"
#include "platform/Clipboard.h"
#include "widgets/common/MessageHost.h"

QHash<int, QByteArray> AiHistoryListModel::roleNames() const
{
    return {{IdRole, "entryId"},       {QuestionRole, "question"},     {AnswerRole, "answer"},
            {ReferenceRole, "reference"}, {DetailLineRole, "detailLine"}, {TitleRole, "title"}};
}

QVariant AiHistoryListModel::dataFor(const AiHistoryRow &row, int role) const
{
    const AiHistoryEntry &entry = row.entry;
    switch (role) {
    case IdRole: return entry.id;
    case QuestionRole: return entry.question;
    case AnswerRole: return entry.answer;
    case ReferenceRole: return entry.verseReference;
    case DetailLineRole: return AiHistorySheetState::detailLine(entry);
    case TitleRole:
        return entry.verseReference.isEmpty() ? AppMessages::instance().text(QStringLiteral("ai_history_saved_answer"))
                                              : entry.verseReference;
    }
    return {};
}

AiHistorySheetState::AiHistorySheetState(QObject *parent) : QObject(parent) {}

void AiHistorySheetState::load()
{
    QList<AiHistoryRow> rows;
    for (const AiHistoryEntry &entry : AiHistoryService::loadNow())
        rows.append({entry});
    m_entries.setRows(rows);
}

void AiHistorySheetState::copy(const QString &id)
{
    for (const AiHistoryRow &row : m_entries.rows())
        if (row.entry.id == id) {
            Clipboard::instance().setText(copyText(row.entry));
            MessageHost::instance().showSnackBar(AppMessages::instance().text(QStringLiteral("ai_history_copied")), copiedMs);
            return;
        }
}

void AiHistorySheetState::deleteEntry(const QString &id)
{
    AiHistoryService::deleteNow(id);
    load();
}

void AiHistorySheetState::clearAll()
{
    AiHistoryService::clearNow();
    load();
}

QString AiHistorySheetState::dateLabel(const AiHistoryEntry &entry)
{
    return entry.createdAt().toString(QStringLiteral("yyyy-MM-dd HH:mm"));
}

QString AiHistorySheetState::detailLine(const AiHistoryEntry &entry)
{
    QStringList parts;
    if (!entry.verseReference.isEmpty())
        parts << entry.verseReference;
    if (!entry.bibleVersion.isEmpty())
        parts << entry.bibleVersion;
    parts << dateLabel(entry);
    return parts.join(QStringLiteral(" · "));
}

QString AiHistorySheetState::copyText(const AiHistoryEntry &entry)
{
    return entry.verseReference + QStringLiteral("\n\nQuestion: ") + entry.question + QStringLiteral("\n\nAnswer: ") + entry.answer;
}
