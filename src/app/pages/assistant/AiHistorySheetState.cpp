/*
 * Turns the stored question history into rows for the sheet and carries out copying, deleting and
 * clearing. Deletes and clears go to AiHistoryService first, and load() then replaces all rows, so
 * the model is not edited in place. Copying works from the rows already loaded and does not ask
 * the service again.
 */
#include "pages/assistant/AiHistorySheetState.h"

#include "l10n/AppMessages.h"
#include "platform/Clipboard.h"
#include "widgets/common/MessageHost.h"

AiHistoryListModel::AiHistoryListModel(QObject *parent)
    : RowListModel({{"entryId", [](const AiHistoryRow &row) { return row.entry.id; }},
                    {"question", [](const AiHistoryRow &row) { return row.entry.question; }},
                    {"answer", [](const AiHistoryRow &row) { return row.entry.answer; }},
                    {"reference", [](const AiHistoryRow &row) { return row.entry.verseReference; }},
                    {"detailLine", [](const AiHistoryRow &row) { return AiHistorySheetState::detailLine(row.entry); }},
                    {"title",
                     [](const AiHistoryRow &row) {
                         // An entry without a reference would have an empty heading, so a general
                         // title stands in; the reference role itself stays empty.
                         return row.entry.verseReference.isEmpty()
                                    ? AppMessages::instance().text(QStringLiteral("ai_history_saved_answer"))
                                    : row.entry.verseReference;
                     }}},
                   parent)
{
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
    // Looks only among the loaded rows: an id not found there leaves the clipboard as it is and
    // shows no message.
    for (const AiHistoryRow &row : m_entries.rows())
        if (row.entry.id == id) {
            Clipboard::instance().setText(copyText(row.entry));
            MessageHost::instance().showSnackBar(AppMessages::instance().text(QStringLiteral("ai_history_copied")), copiedMs);
            return;
        }
}

void AiHistorySheetState::deleteEntry(const QString &id)
{
    // The delete must come before load(), which would otherwise read the entry back into the list.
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
    // Empty parts are skipped so that no stray separator appears: without a reference, version
    // "kjv" gives "kjv · 2030-03-07 09:05".
    if (!entry.verseReference.isEmpty())
        parts << entry.verseReference;
    if (!entry.bibleVersion.isEmpty())
        parts << entry.bibleVersion;
    parts << dateLabel(entry);
    return parts.join(QStringLiteral(" · "));
}

QString AiHistorySheetState::copyText(const AiHistoryEntry &entry)
{
    return AppMessages::instance().text(QStringLiteral("ai_history_copy_text"), {{QStringLiteral("reference"), entry.verseReference},
                                                                                {QStringLiteral("question"), entry.question},
                                                                                {QStringLiteral("answer"), entry.answer}});
}
