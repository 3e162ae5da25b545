#include "widgets/account/BackupSheetState.h"

#include "l10n/AppMessages.h"
#include "platform/DebugLog.h"
#include "platform/FilePicker.h"
#include "platform/PreferenceStore.h"
#include "platform/ProvidedInstance.h"
#include "services/BackupService.h"
#include "services/SyncService.h"

#include <QDir>
#include <QPointer>

namespace {
QString sheetText(const char *key, const AppMessages::Params &params = {})
{
    return AppMessages::instance().text(QString::fromLatin1(key), params);
}
} // namespace

void BackupSheetState::finish(const QString &message)
{
    m_busy = false;
    m_message = message;
    emit changed();
}

void BackupSheetState::exportBackup()
{
    writeBackup(); // not waited for: the sheet shows busy, then the message
}

QCoro::Task<> BackupSheetState::writeBackup()
{
    if (m_busy)
        co_return;
    m_busy = true;
    m_message.clear();
    emit changed();
    QPointer<BackupSheetState> self(this);
    QString message;
    try {
        const QString path = co_await BackupService::exportInBackground(PreferenceStore::instance());
        message = sheetText("backup_saved_to", {{QStringLiteral("path"), QDir::toNativeSeparators(path)}});
    } catch (const AppError &e) {
        message = sheetText("backup_export_failed", {{QStringLiteral("reason"), AppMessages::instance().failureText(e)}});
    } catch (const std::exception &e) { // out of memory, say: the sheet is never left busy
        debugLog(QStringLiteral("Export failed: ") + QString::fromUtf8(e.what()));
        message = sheetText("backup_export_failed", {{QStringLiteral("reason"), QString::fromUtf8(e.what())}});
    }
    if (self)
        finish(message);
}

namespace {
QCoro::Task<> applyRestoredData(QPointer<SyncService> sync)
{
    if (sync)
        co_await sync->dataApplied();
}
} // namespace

void BackupSheetState::restoreFromFile()
{
    restore(); // not waited for: the sheet shows busy, then the message
}

QCoro::Task<> BackupSheetState::restore()
{
    if (m_busy)
        co_return;
    m_busy = true;
    m_message.clear();
    emit changed();
    QPointer<BackupSheetState> self(this);
    // A backup of any name and type: the file's content decides.
    const QString title = sheetText("backup_import");
    const FilePicker::Result picked = co_await FilePicker::instance().openFile(title, QStringList());
    QString message;
    if (picked.outcome == FilePicker::Result::Unavailable) {
        message = sheetText("backup_import_failed", {{QStringLiteral("reason"), sheetText("file_picker_unavailable")}});
    } else if (!picked.picked()) {
        message = sheetText("backup_cancelled");
    } else if (picked.path().isEmpty()) {
        message = sheetText("backup_no_path");
    } else {
        // The running state re-reads the restored records, so the next change does not write old ones back.
        QPointer<SyncService> sync = ProvidedInstance<SyncService>::get();
        // Named, not written in the co_await operand: g++ 12 destroys such a lambda's captures twice.
        std::function<QCoro::Task<>()> reload = [sync] { return applyRestoredData(sync); };
        message = co_await BackupService::importFile(PreferenceStore::instance(), picked.path(), std::move(reload));
    }
    if (self)
        finish(message);
}
