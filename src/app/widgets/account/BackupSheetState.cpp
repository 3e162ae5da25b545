#include "widgets/account/BackupSheetState.h"

#include "l10n/AppMessages.h"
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
    if (m_busy)
        return;
    m_busy = true;
    m_message.clear();
    emit changed();
    try {
        const QString path = BackupService::exportBackup(PreferenceStore::instance());
        finish(sheetText("backup_saved_to", {{QStringLiteral("path"), QDir::toNativeSeparators(path)}}));
    } catch (const AppError &e) {
        finish(sheetText("backup_export_failed", {{QStringLiteral("reason"), e.message()}}));
    }
}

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
    // PENDING-PICKER
    struct { QString path() const { return {}; } } picked;
    finish(sheetText("backup_cancelled"));
    co_return;
    // The running state re-reads the restored records, so the next change does not write old ones back.
    SyncService *sync = ProvidedInstance<SyncService>::get();
    finish(BackupService::importFile(PreferenceStore::instance(), picked.path(), [sync] {
        if (sync)
            sync->dataApplied();
    }));
}
