#include "services/StrongsLexicon.h"

#include "platform/AppError.h"
#include "platform/BackgroundWorker.h"
#include "platform/Folders.h"
#include "platform/Json.h"

#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <memory>
#include <optional>

namespace {
using Entries = QHash<QString, QVariantMap>;
using SharedEntries = std::shared_ptr<const Entries>;

struct LexiconState
{
    std::optional<QFuture<SharedEntries>> load; // kept, finished or not, failed or not
};

LexiconState &state()
{
    static LexiconState lexicon;
    return lexicon;
}

SharedEntries readLexicon(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw AppError(QStringLiteral("The Strong's lexicon could not be read: ") + file.errorString());
    QString error;
    const std::optional<OJson> json = Json::parse(file.readAll(), &error);
    if (!json || !json->is_object())
        throw AppError(QStringLiteral("The Strong's lexicon is not a JSON object") + (error.isEmpty() ? QString() : QStringLiteral(": ") + error));
    auto entries = std::make_shared<Entries>();
    entries->reserve(qsizetype(json->size()));
    for (auto it = json->begin(); it != json->end(); ++it) {
        if (!it.value().is_object())
            continue;
        QVariantMap entry;
        for (auto field = it.value().begin(); field != it.value().end(); ++field)
            if (const std::optional<QString> text = Json::textOf(field.value()))
                entry.insert(Json::toQ(field.key()), *text);
        entries->insert(Json::toQ(it.key()), entry);
    }
    return entries;
}
} // namespace

QString StrongsLexicon::normalize(const QString &id)
{
    static const QRegularExpression pattern(QStringLiteral("^([HG])0*([0-9]+)$"));
    const QRegularExpressionMatch match = pattern.match(id.trimmed().toUpper());
    if (!match.hasMatch())
        return id;
    return match.captured(1) + match.captured(2);
}

QCoro::Task<QVariantMap> StrongsLexicon::entry(QString id)
{
    LexiconState &lexicon = state();
    if (!lexicon.load)
        lexicon.load = QtConcurrent::run(readLexicon, Folders::assetPath(assetName()));
    const SharedEntries entries = co_await BackgroundWorker::awaitResult(*lexicon.load);
    co_return entries->value(normalize(id));
}

QString StrongsLexicon::noticeText()
{
    QFile file(Folders::assetPath(noticeAssetName()));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

void StrongsLexicon::resetForTests()
{
    if (state().load) {
        try {
            state().load->waitForFinished();
        } catch (...) {
            // a failed load is forgotten all the same
        }
    }
    state() = LexiconState();
}
