/*
 * Decodes a JSON asset into one read-only hash and answers lookups by id from it. The load's
 * future, kept in process-wide state, is the whole cache: the first lookup starts it and later
 * lookups await the same one, so they share its result or its failure. Normalising is done on the
 * lookup side only. The keys stay as the asset spells them, so an entry is found only if its key
 * already has the normalised form.
 */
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
#include <simdjson.h>
#include <string_view>

namespace {
using Entries = QHash<QString, QVariantMap>;
using SharedEntries = std::shared_ptr<const Entries>;

struct LexiconState
{
    std::optional<QFuture<SharedEntries>> load; // kept, finished or not, failed or not
};

LexiconState &lexiconState()
{
    static LexiconState lexicon;
    return lexicon;
}

// The entries and their text values; an entry that is not an object, and values that are not text, are
// passed over.
SharedEntries readLexicon(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw AppError(QStringLiteral("The Strong's lexicon could not be read: ") + file.errorString());
    const QByteArray bytes = file.readAll();
    auto entries = std::make_shared<Entries>();
    try {
        // simdjson may read a little past the end of its input, hence the padded copy. The
        // document and its values are views into this copy and the parser, so both must live until
        // the last text is converted.
        const simdjson::padded_string padded(bytes.constData(), size_t(bytes.size()));
        simdjson::ondemand::parser parser;
        simdjson::ondemand::document document = parser.iterate(padded);
        if (document.type() != simdjson::ondemand::json_type::object)
            throw AppError(QStringLiteral("The Strong's lexicon is not a JSON object"));
        for (auto field : document.get_object()) {
            const QString id = Json::toQ(field.unescaped_key());
            simdjson::ondemand::value value = field.value();
            if (value.type() != simdjson::ondemand::json_type::object)
                continue;
            QVariantMap entry;
            for (auto member : value.get_object()) {
                const QString key = Json::toQ(member.unescaped_key());
                simdjson::ondemand::value text = member.value();
                if (text.type() == simdjson::ondemand::json_type::string)
                    entry.insert(key, Json::toQ(text.get_string()));
            }
            entries->insert(id, entry);
        }
    } catch (const simdjson::simdjson_error &e) {
        // Parsing goes along with the loop, so broken JSON may show up only after many entries
        // were stored. The throw drops them all: a half-read lexicon is never handed out.
        throw AppError(QStringLiteral("The Strong's lexicon is not a JSON object: ") + QString::fromUtf8(e.what()));
    }
    return entries;
}
} // namespace

QString StrongsLexicon::normalize(const QString &id)
{
    // For " h0430 " the groups are "H" and "430". With "H000" the greedy zeros give one back to
    // the digits, so the result is "H0" and never a bare letter.
    static const QRegularExpression pattern(QStringLiteral("^([HG])0*([0-9]+)$"));
    const QRegularExpressionMatch match = pattern.match(id.trimmed().toUpper());
    if (!match.hasMatch())
        return id;
    return match.captured(1) + match.captured(2);
}

QCoro::Task<QVariantMap> StrongsLexicon::entry(QString id)
{
    LexiconState &lexicon = lexiconState();
    if (!lexicon.load)
        lexicon.load = BackgroundWorker::start(readLexicon, Folders::assetPath(assetName()));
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
    if (lexiconState().load) {
        try {
            // The wait rethrows the error of a failed load, so it is caught here to let the reset
            // below run.
            lexiconState().load->waitForFinished();
        } catch (...) {
            // a failed load is forgotten all the same
        }
    }
    lexiconState() = LexiconState();
}
