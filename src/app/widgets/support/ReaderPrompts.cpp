/*
 * Leads the reader through a fixed series of prompts, one dialog at a time, in a single coroutine
 * started by run. The coroutine emits a request signal for each dialog and sleeps until the view
 * reports the close through one of the closed methods, which all end in dialogClosed. Between
 * steps it waits for holds to end and for input to rest, which the event filter measures by
 * restarting a shared timer. The object or its page may go away during any wait, so both are
 * tested again before the next prompt.
 */
#include "widgets/support/ReaderPrompts.h"

#include "config/SupportConfig.h"
#include "l10n/AppMessages.h"
#include "platform/SetIfChanged.h"
#include "platform/UrlLauncher.h"
#include "platform/ProvidedInstance.h"
#include "services/AppRatingService.h"
#include "services/AuthService.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <QCoro/QCoroSignal>
#include <QCoro/QCoroTimer>

namespace {
// Function-local statics returned by reference, so this switch and the pause below are shared by
// all instances in the process.
bool &promptsEnabled()
{
    static bool enabled = true;
    return enabled;
}

std::optional<std::chrono::milliseconds> &pauseOverride()
{
    static std::optional<std::chrono::milliseconds> pause;
    return pause;
}

QString badgeColor(const QString &tier)
{
    if (tier == QLatin1String("diamond"))
        return QStringLiteral("#818CF8");
    if (tier == QLatin1String("gold"))
        return QStringLiteral("#F59E0B");
    if (tier == QLatin1String("silver"))
        return QStringLiteral("#CBD5E1");
    // Any tier not named above gets this colour, an empty one included.
    return QStringLiteral("#D97706");
}
} // namespace

// Resumes once the prompts are no longer held; false when they have gone meanwhile, or when the page
// toured in this pass.
QCoro::Task<bool> waitWhileHeld(QPointer<ReaderPrompts> prompts)
{
    while (prompts && prompts->m_held)
        co_await qCoro(prompts.data(), &ReaderPrompts::heldChanged);
    co_return prompts && !prompts->m_toured;
}

// Resumes once the prompts are not held and the window has had no input for a moment (with
// `nothingOver`, also nothing over the reader); false when the prompts have gone meanwhile.
QCoro::Task<bool> waitForQuiet(QPointer<ReaderPrompts> prompts, bool nothingOver)
{
    const qint64 moment = ReaderPrompts::idleMoment.count();
    while (prompts) {
        if (!co_await waitWhileHeld(prompts))
            co_return false;
        // What is still missing from the quiet moment. If the moment were 1000 ms and the last
        // input 400 ms ago, 600 ms would remain and the timer below would run for those. When
        // nothing remains but something covers the reader, it waits a whole moment before looking
        // again.
        const qint64 left = moment - prompts->idleFor();
        if (left <= 0 && (!nothingOver || prompts->readerOnTop()))
            co_return true;
        // Input meanwhile, or something over the reader: look again a moment later.
        QTimer later;
        later.setSingleShot(true);
        later.start(left > 0 ? left : moment);
        co_await later;
    }
    co_return false;
}

// Every early return ends the series without the finished signal, which is emitted only when the
// last step has been passed.
QCoro::Task<> runReaderPrompts(QPointer<ReaderPrompts> prompts)
{
    if (!co_await waitWhileHeld(prompts))
        co_return;
    // 1. The thank-you, when the server holds a popup.
    const AuthService *auth = ProvidedInstance<AuthService>::get();
    // Without the service or an email the check is still made, with an empty string.
    const QString email = auth && auth->email() ? auth->email()->trimmed() : QString();
    const std::optional<SupportPopupData> popup = co_await SupportPopupService::check(email);
    if (!prompts || !prompts->pageStillThere())
        co_return;
    if (popup) {
        if (!co_await waitForQuiet(prompts, true) || !prompts->pageStillThere())
            co_return;
        emit prompts->thankYouRequested(ReaderPrompts::popupView(*popup));
        // The wait starts after the signal's handlers have returned, so the close has to be
        // reported later than that. The pointer is tested afterwards because the object may have
        // gone while the dialog was open.
        co_await qCoro(prompts.data(), &ReaderPrompts::dialogClosed);
        if (!prompts)
            co_return;
    }
    // 2. A pause.
    QTimer pause;
    pause.setSingleShot(true);
    // An override of zero is still a value and replaces the 2000 ms; only an unset one falls back
    // to them.
    pause.start(pauseOverride().value_or(std::chrono::milliseconds(2000)));
    co_await pause;
    if (!prompts || !prompts->pageStillThere())
        co_return;
    if (!co_await waitForQuiet(prompts, false))
        co_return;
    // 3. The invitation (the visit counts even when it is not shown).
    bool invited = false;
    // registerVisit has to stand first: the second operand is skipped when the first is false, so
    // the other order would leave visits uncounted while something covers the reader.
    if (SupportPromptService::registerVisit() && prompts->readerOnTop()) {
        SupportPromptService::markShown();
        invited = true;
        emit prompts->invitationRequested();
        co_await qCoro(prompts.data(), &ReaderPrompts::dialogClosed);
        if (!prompts)
            co_return;
        if (prompts->m_invitationAnswer && prompts->pageStillThere())
            emit prompts->supportSheetRequested();
    }
    // 4. The rating prompt, when the invitation was not shown, once nothing lies over the reader.
    if (!invited && prompts->pageStillThere() && AppRatingService::shouldPrompt()) {
        // The wait can be long, so the page and the rating condition are both asked again before
        // the prompt is marked as shown.
        if (!co_await waitForQuiet(prompts, true) || !prompts->pageStillThere() || !AppRatingService::shouldPrompt())
            co_return;
        AppRatingService::markPromptShown();
        emit prompts->ratingRequested();
        co_await qCoro(prompts.data(), &ReaderPrompts::dialogClosed);
        if (!prompts)
            co_return;
    }
    emit prompts->finished();
}

ReaderPrompts::ReaderPrompts(QObject *parent) : QObject(parent)
{
    m_lastInput.start();
}

// Installed on the application, the filter sees the events of all its objects; counting only those
// of windows leaves out the later deliveries to items. It returns false so that every event
// travels on.
bool ReaderPrompts::eventFilter(QObject *watched, QEvent *event)
{
    // What a person does reaches the window first (the items get it from there).
    if (watched->isWindowType()) {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseMove:
        case QEvent::Wheel:
        case QEvent::KeyPress:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
            m_lastInput.restart();
            break;
        default:
            break;
        }
    }
    return false;
}

void ReaderPrompts::setPage(QQuickItem *page)
{
    if (setIfChanged(m_page, page))
        emit pageChanged();
}

// A page that has been taken out of its window counts as gone, even while the item itself lives.
bool ReaderPrompts::pageStillThere() const
{
    return m_page && m_page->window();
}

bool ReaderPrompts::readerOnTop() const
{
    if (!m_page)
        return false;
    QVariant onTop;
    // The page answers through its own isReaderOnTop method, called by name; if the call fails,
    // the reader counts as covered and prompts that need it on top hold back.
    if (!QMetaObject::invokeMethod(m_page, "isReaderOnTop", Q_RETURN_ARG(QVariant, onTop)))
        return false;
    return onTop.toBool();
}

// Flattens the popup into the map that the thank-you dialog shows. An amount of zero or less gives
// an empty amount line, and the tier picks both the colour and the message key, such as
// thanks_tier_gold.
QVariantMap ReaderPrompts::popupView(const SupportPopupData &popup)
{
    const QString tier = popup.badgeTier();
    const AppMessages &messages = AppMessages::instance();
    return {{QStringLiteral("id"), popup.id},
            {QStringLiteral("donorName"), popup.donorName},
            {QStringLiteral("amountLine"),
             popup.amountEtb > 0
                 ? messages.text(QStringLiteral("thanks_amount"), {{QStringLiteral("amount"), withThousandsSeparators(popup.amountEtb)}})
                 : QString()},
            {QStringLiteral("tier"), tier},
            {QStringLiteral("badge"), messages.text(QStringLiteral("thanks_tier_") + tier)},
            {QStringLiteral("badgeColor"), badgeColor(tier)},
            {QStringLiteral("message"), popup.thankYouMessage}};
}

void ReaderPrompts::setHeld(bool held)
{
    if (held == m_held)
        return;
    m_held = held;
    // The restart comes before the signal, because a waiter woken by heldChanged goes on to read
    // the idle time.
    m_lastInput.restart(); // the moment of quiet counts from the end of the hold
    emit heldChanged();
}

void ReaderPrompts::run()
{
    // A call made while prompts are disabled leaves m_started unset, so a later call can still
    // start the series; once started, it does not start again.
    if (m_started || !promptsEnabled())
        return;
    m_started = true;
    QCoreApplication::instance()->installEventFilter(this);
    runReaderPrompts(QPointer<ReaderPrompts>(this));
}

void ReaderPrompts::thankYouClosed()
{
    emit dialogClosed();
}

void ReaderPrompts::invitationClosed(bool support)
{
    // The answer is stored before the signal, as the coroutine reads it once dialogClosed wakes
    // it.
    m_invitationAnswer = support;
    emit dialogClosed();
}

void ReaderPrompts::ratingClosed()
{
    emit dialogClosed();
}

void ReaderPrompts::rateApp()
{
    // The rating is recorded first, so it counts even when no store page can be opened.
    AppRatingService::markRated();
    const QString address = SupportConfig::current().storeUrl().trimmed();
    const QUrl url(address, QUrl::StrictMode);
    // The scheme is tested separately because a relative text such as store/app also parses as a
    // valid URL.
    if (!address.isEmpty() && url.isValid() && !url.scheme().isEmpty())
        UrlLauncher::instance().openUrl(url);
}

void ReaderPrompts::setInvitationDisabled(bool disabled)
{
    SupportPromptService::setDisabled(disabled);
}

void ReaderPrompts::setEnabled(bool enabled)
{
    promptsEnabled() = enabled;
}

void ReaderPrompts::setPauseForTests(std::optional<std::chrono::milliseconds> pause)
{
    pauseOverride() = pause;
}
