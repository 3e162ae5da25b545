/*
 * Runs the reader's action as one coroutine: it takes the verse apart, awaits the lookup, which
 * can call back for the download dialog, and finishes with a signal. A ready result leads to
 * panelReady, any other to ended, and finish() comes before both. The object may be destroyed
 * during an await, so members are used afterwards only once the guarded pointer has been checked.
 */
#include "widgets/strongs/StrongsReaderAction.h"

#include "services/StrongsService.h"
#include "services/StrongsVerseLookup.h"
#include "widgets/DownloadDialogState.h"
#include "widgets/common/MessageHost.h"

namespace {
// Long enough to read before the download dialog covers the window.
constexpr int damagedMessageMs = 4000;
} // namespace

QCoro::Task<> StrongsReaderAction::run(QVariantMap verse)
{
    QPointer<StrongsReaderAction> self(this);
    const QString book = verse.value(QStringLiteral("book")).toString();
    const int chapter = verse.value(QStringLiteral("chapter")).toInt();
    const int verseNumber = verse.value(QStringLiteral("verse")).toInt();
    const QString english = englishBook(book, m_provider);
    // The lookup may call this late, so it goes through the guarded pointer and passes a null
    // context once the action is gone.
    const StrongsVerseLookup::DownloadOffer offer = [self]() {
        return showDownloadDialog(self ? self->m_context.data() : nullptr, StrongsServiceSqlite::fileName(),
                                  StrongsVerseLookup::dialogTitle());
    };

    StrongsVerseLookup::Result result = co_await StrongsVerseLookup::load(english, chapter, verseNumber, offer);
    // Only the damaged-file message earns a second try; the result of that try replaces the first
    // and is handled like any other below.
    if (self && result.outcome == StrongsVerseLookup::Outcome::Failed && result.error == StrongsService::damagedMessage()) {
        // The damaged file is gone: say so, and offer a fresh copy.
        MessageHost::instance().showSnackBar(result.error, damagedMessageMs, MessageHost::Error);
        result = co_await StrongsVerseLookup::load(english, chapter, verseNumber, offer);
    }
    if (!self)
        co_return;
    finish();
    if (result.outcome != StrongsVerseLookup::Outcome::Ready) {
        // Outcomes other than a failure with a text end without a message.
        if (result.outcome == StrongsVerseLookup::Outcome::Failed && !result.error.isEmpty())
            MessageHost::instance().showSnackBar(result.error, damagedMessageMs, MessageHost::Error);
        emit ended();
        co_return;
    }
    // Copied into a QVariantMap because the panel's data travels as a variant map.
    QVariantMap positions;
    for (auto it = result.positionMap.cbegin(); it != result.positionMap.cend(); ++it)
        positions.insert(it.key(), it.value());
    const QString subtitle = QStringLiteral("%1 %2:%3").arg(book).arg(chapter).arg(verseNumber);
    emit panelReady(subtitle, {{QStringLiteral("verse"), verse},
                               {QStringLiteral("strongsIds"), result.strongsIds},
                               {QStringLiteral("kjvText"), result.kjvText},
                               {QStringLiteral("positionMap"), positions}});
}
