/*
 * Finds a chapter's verse timings in a JSON table that is read on a worker and shared through a
 * future. A load first places the book, starts the read if no future is held yet, waits for it,
 * then looks up and parses one entry. The future is stored before the first suspension, so
 * overlapping loads wait for the same read.
 */
#include "services/AudioTimingService.h"

#include "platform/BackgroundWorker.h"
#include "platform/Folders.h"
#include "platform/Json.h"

#include <QFile>
#include <QCoro/QCoroFuture>

namespace {
std::shared_ptr<const OJson> readTimingTable(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return nullptr;
    std::optional<OJson> table = Json::parse(file.readAll());
    if (!table || !table->is_object())
        return nullptr;
    return std::make_shared<const OJson>(std::move(*table));
}
} // namespace

QCoro::Task<std::optional<AudioChapterTiming>> AudioTimingService::load(AudioVersion version, QString bookName,
                                                                        QString language, int chapter)
{
    const int index = canonicalBookIndex(bookName, language);
    if (index < 0)
        co_return std::nullopt;
    if (!m_table) {
        const QString path = Folders::assetPath(assetName());
        m_table = BackgroundWorker::start([path] { return readTimingTable(path); });
    }
    const QFuture<Table> pending = *m_table; // the service may be gone when the table arrives
    // Nothing after this await touches a member.
    const Table table = co_await BackgroundWorker::awaitResult(pending);
    if (!table)
        co_return std::nullopt;
    const std::string key = (audioVersionName(version) + QLatin1Char('/') + audioBookCode(index) + QLatin1Char('/')
                             + QString::number(chapter)).toStdString();
    const auto entry = table->find(key);
    if (entry == table->end())
        co_return std::nullopt;
    // An exception from fromJson costs only this chapter its timing; the shared table stays usable
    // for the others.
    try {
        co_return AudioChapterTiming::fromJson(*entry);
    } catch (const std::exception &) {
        co_return std::nullopt;
    }
}
