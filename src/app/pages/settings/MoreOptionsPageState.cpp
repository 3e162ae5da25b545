/*
 * Backs the settings hub: four lists of rows, the streak badge, the title's fade on scrolling, and
 * the actions for sync, test notification, update check, sign-out and sharing. The row tables are
 * static and hold text keys, which the models turn into text when a role is read. The reading list
 * is the one that changes, and it is rebuilt from its table whenever the glass setting or the
 * show-all switch changes. The longer actions are coroutines started without waiting, which check
 * that the page still exists before they report a result in a message.
 */
#include "pages/settings/MoreOptionsPageState.h"

#include "config/BuildConfig.h"
#include "config/SupportConfig.h"
#include "l10n/AppMessages.h"
#include "platform/Clock.h"
#include "platform/DebugLog.h"
#include "platform/ProvidedInstance.h"
#include "platform/ShareService.h"
#include "providers/ColorProvider.h"
#include "providers/MainProvider.h"
#include "services/AppUpdateService.h"
#include "services/AuthService.h"
#include "services/NotificationService.h"
#include "services/StreakService.h"
#include "services/SyncService.h"
#include "widgets/common/MessageHost.h"
#include "widgets/updates/UpdateSheetState.h"

#include <QPointer>
#include <QQuickItem>
#include <algorithm>
#include <cmath>

namespace {
constexpr int snackBarMs = 4000;

// A row whose title key is its action, unless it is given (a title worded for the hub alone).
SettingRow settingRow(const char *action, const char *icon, QRgb accent, const char *titleKey = nullptr)
{
    // The description key is always built from the action, even when a title key is given:
    // "reading_streak" is titled by "settings_reading_streak" but described by
    // "reading_streak_desc".
    const QString key = QString::fromLatin1(action);
    return {key, QString::fromLatin1(icon), QColor::fromRgba(accent), titleKey ? QString::fromLatin1(titleKey) : key,
            key + QStringLiteral("_desc")};
}

QString hubText(const char *key)
{
    return AppMessages::instance().text(QString::fromLatin1(key));
}
} // namespace

// The reading model starts empty because its length depends on the glass setting, which is read in
// the body; the other three get their full tables at once.
MoreOptionsPageState::MoreOptionsPageState(QObject *parent)
    : QObject(parent),
      m_reading(makeModel({})),
      m_appearance(makeModel(appearanceTable())),
      m_general(makeModel(generalTable())),
      m_about(makeModel(aboutTable()))
{
    // Opening the hub counts today as a reading day; a failure leaves the streak at 0.
    StreakService::checkAndUpdateStreak();
    try {
        m_currentStreak = StreakService::getStreakInfo().currentStreak;
    } catch (const std::exception &e) {
        debugLog(QStringLiteral("Settings streak unavailable: ") + QString::fromUtf8(e.what()));
    }

    if (ColorProvider *colors = ProvidedInstance<ColorProvider>::get()) {
        m_glass = colors->glassUiEnabled();
        connect(colors, &ColorProvider::changed, this, [this, colors] {
            // The provider's signal also covers other colour changes, so the list is rebuilt only
            // when the glass setting itself has flipped.
            if (colors->glassUiEnabled() == m_glass)
                return;
            m_glass = colors->glassUiEnabled();
            updateReadingRows();
            emit showAllReadingChanged();
        });
    }
    // Fills the list for the first time, after m_glass is known, and also when there is no
    // ColorProvider.
    updateReadingRows();
}

MoreOptionsPageState::~MoreOptionsPageState() = default;

const QList<SettingRow> &MoreOptionsPageState::readingTable()
{
    // Built once and shared by every page object. The rows hold keys, not translated text, so the
    // table does not depend on the language in use when it was built. The order matters: the
    // shortened glass list keeps the first rows.
    static const QList<SettingRow> rows = {
        settingRow("reading_history", "history", 0xFF3B82F6),
        settingRow("marked_verses", "bookmark", 0xFFF59E0B),
        settingRow("notes", "sticky_note_2", 0xFFFF7043),
        settingRow("bible_communities", "groups", 0xFF00897B),
        settingRow("reading_plans", "calendar_month", 0xFF22C55E),
        settingRow("downloaded_content", "menu_book", 0xFF8B5CF6),
        settingRow("verse_memorization", "auto_stories", 0xFF9333EA),
        settingRow("prayer_journal", "self_improvement", 0xFF14B8A6),
        settingRow("reading_streak", "local_fire_department", 0xFFEF4444, "settings_reading_streak"),
    };
    return rows;
}

const QList<SettingRow> &MoreOptionsPageState::appearanceTable()
{
    static const QList<SettingRow> rows = {
        settingRow("font_settings", "text_fields", 0xFF9333EA),
        settingRow("theme_colors", "palette", 0xFFEC4899),
        settingRow("language", "language", 0xFF2563EB),
    };
    return rows;
}

const QList<SettingRow> &MoreOptionsPageState::generalTable()
{
    static const QList<SettingRow> rows = {
        settingRow("keep_screen_on", "visibility", 0xFFD97706),
        settingRow("a_verse_for_me", "notifications", 0xFFDC2626),
        settingRow("backup_restore", "cloud_upload", 0xFF0284C7),
        settingRow("check_updates", "system_update", 0xFF059669),
    };
    return rows;
}

const QList<SettingRow> &MoreOptionsPageState::aboutTable()
{
    static const QList<SettingRow> rows = {
        settingRow("how_to_use_app", "help", 0xFF0EA5E9),
        settingRow("app_information", "info", 0xFF3B82F6),
        settingRow("privacy_policy", "privacy_tip", 0xFF64748B),
    };
    return rows;
}

RowListModel<SettingRow> *MoreOptionsPageState::makeModel(const QList<SettingRow> &rows)
{
    // The page is the model's parent, so the model is deleted with it and the badge role's
    // captured pointer stays valid for the model's life.
    auto *model = new RowListModel<SettingRow>(
        {{"rowAction", &SettingRow::action},
         {"iconName", &SettingRow::icon},
         {"accent", [](const SettingRow &row) { return QVariant::fromValue(row.accent); }},
         {"title", [](const SettingRow &row) { return AppMessages::instance().text(row.titleKey); }},
         {"description", [](const SettingRow &row) { return desc(row.descriptionKey); }},
         {"badge", [this](const SettingRow &row) { return badgeFor(row); }}},
        this);
    model->resetRows(rows);
    return model;
}

void MoreOptionsPageState::updateReadingRows()
{
    // A copy, so that cutting it leaves the shared table whole for the next time all rows are
    // shown.
    QList<SettingRow> rows = readingTable();
    // resize would add blank rows if glassReadingRows were larger than the table, so the constant
    // must not exceed the number of reading rows.
    if (m_glass && !m_showAllReading)
        rows.resize(glassReadingRows);
    m_reading->setRows(std::move(rows));
}

void MoreOptionsPageState::toggleShowAllReading()
{
    m_showAllReading = !m_showAllReading;
    updateReadingRows();
    emit showAllReadingChanged();
}

void MoreOptionsPageState::onScroll(qreal offset)
{
    // The title fades in over the first 60 units of scrolling: an offset of 30 gives 0.5, 90 gives
    // 1, and a negative offset from overscrolling gives 0.
    const qreal t = std::clamp(offset / 60.0, 0.0, 1.0);
    // Compared with the last value announced, not the last offset, so small steps add up. From
    // 0.5, an offset of 30.3 (0.505) is skipped, while 31 (about 0.517) is announced.
    if (std::abs(t - m_titleOpacity) <= 0.01)
        return;
    m_titleOpacity = t;
    emit titleOpacityChanged();
}

QString MoreOptionsPageState::desc(const QString &key)
{
    return AppMessages::instance().text(key);
}

QString MoreOptionsPageState::badgeFor(const SettingRow &row) const
{
    // Only the streak row has a badge, and a streak of 0, which is also what a failed read leaves,
    // shows none.
    if (row.action != u"reading_streak" || m_currentStreak < 1)
        return {};
    return AppMessages::instance().text(QStringLiteral("settings_streak_badge"),
                                        {{QStringLiteral("count"), QString::number(m_currentStreak)}});
}

QVariantList MoreOptionsPageState::gradientForColor(const QColor &color)
{
    // Only the lightness moves, by 0.1 up for the first colour and down for the second; hue,
    // saturation and alpha are kept. Clamping holds it in range: a lightness of 0.95 gives 1.0 and
    // 0.85.
    const QColor hsl = color.toHsl();
    auto shifted = [&](qreal delta) {
        return QColor::fromHslF(hsl.hslHueF(), hsl.hslSaturationF(), std::clamp(hsl.lightnessF() + delta, 0.0, 1.0),
                                hsl.alphaF());
    };
    return {shifted(0.1), shifted(-0.1)};
}

QString MoreOptionsPageState::relativeTime(const QDateTime &then)
{
    // Whole units, rounded down: 59 seconds is "just now", 3599 seconds is 59 minutes, 7300
    // seconds is 2 hours. A time in the future gives a negative difference and so also counts as
    // just now.
    const qint64 seconds = then.secsTo(Clock::now());
    const AppMessages &messages = AppMessages::instance();
    auto count = [](qint64 n) { return AppMessages::Params{{QStringLiteral("count"), QString::number(n)}}; };
    if (seconds < 60)
        return messages.text(QStringLiteral("sync_just_now"));
    if (seconds < 3600)
        return messages.text(QStringLiteral("sync_minutes_ago"), count(seconds / 60));
    if (seconds < 86400)
        return messages.text(QStringLiteral("sync_hours_ago"), count(seconds / 3600));
    return messages.text(QStringLiteral("sync_days_ago"), count(seconds / 86400));
}

void MoreOptionsPageState::handleSyncNow()
{
    syncNow(); // not waited for
}

QCoro::Task<> MoreOptionsPageState::syncNow()
{
    QPointer<SyncService> sync = ProvidedInstance<SyncService>::get();
    if (!sync)
        co_return;
    QPointer<MoreOptionsPageState> self(this);
    const bool synced = co_await sync->runSync();
    // With an account question open, neither success nor failure is reported here. The service is
    // checked again because it can go away during the wait.
    if (!self || (sync && sync->hasAccountQuestion()))
        co_return;
    if (synced)
        AppFeedback::success(hubText("sync_backed_up"));
    else
        AppFeedback::error(sync ? AppMessages::instance().text(sync->failure()) : hubText("sync_failed"));
}

void MoreOptionsPageState::showTestNotification()
{
    testNotification(); // not waited for
}

QCoro::Task<> MoreOptionsPageState::testNotification()
{
    QPointer<MoreOptionsPageState> self(this);
    // A plain pointer is enough because it is used only before the first wait. Without a provider
    // the call gets an empty verse list and an empty version id.
    const MainProvider *reading = ProvidedInstance<MainProvider>::get();
    const QString versionId = reading ? reading->selectedVersion() : QString();
    QCoro::Task<bool> showing =
        NotificationService::instance().showTestNotification(reading ? reading->versionVerses(versionId) : QList<Verse>(), versionId);
    const bool shown = co_await std::move(showing);
    if (!self)
        co_return;
    MessageHost::instance().showSnackBar(hubText(shown ? "settings_test_notification_sent" : "settings_notifications_unavailable"),
                                         snackBarMs);
}

void MoreOptionsPageState::checkForUpdates(QQuickItem *context)
{
    runUpdateCheck(context); // not waited for
}

QCoro::Task<> MoreOptionsPageState::runUpdateCheck(QQuickItem *context)
{
    QPointer<MoreOptionsPageState> self(this);
    // The item belongs to the view and may be destroyed during the check, so it is tracked apart
    // from the page state.
    QPointer<QQuickItem> page(context);
    MessageHost &messages = MessageHost::instance();
    messages.showSnackBar(hubText("settings_checking_updates"), snackBarMs);
    std::optional<AppUpdateInfo> update;
    try {
        // A thrown exception means the check failed; an empty result means there is no newer
        // version. The two end in different messages.
        update = co_await AppUpdateService::checkForUpdate(true);
    } catch (const std::exception &e) {
        debugLog(QStringLiteral("Update check error: ") + QString::fromUtf8(e.what()));
        if (self) {
            messages.hideCurrent();
            messages.showSnackBar(hubText("settings_update_check_failed"), snackBarMs);
        }
        co_return;
    }
    if (!self)
        co_return;
    // Takes down the "checking" message before the outcome appears, so that it does not stay up
    // beside the update sheet or delay the next message.
    messages.hideCurrent();
    if (!update) {
        messages.showSnackBar(hubText("settings_latest_version"), snackBarMs);
        co_return;
    }
    co_await UpdateSheetState::openOver(page, *update);
}

void MoreOptionsPageState::signOut()
{
    runSignOut(); // not waited for
}

QCoro::Task<> MoreOptionsPageState::runSignOut()
{
    QPointer<AuthService> auth = ProvidedInstance<AuthService>::get();
    if (!auth)
        co_return;
    // Signing out goes on even if the page closes meanwhile; only the confirmation depends on the
    // page.
    QPointer<MoreOptionsPageState> self(this);
    co_await auth->signOut();
    if (self)
        AppFeedback::info(hubText("settings_signed_out"));
}

QString MoreOptionsPageState::appVersion()
{
    return QString::fromLatin1(buildconfig::appVersion);
}

void MoreOptionsPageState::shareApp()
{
    ShareService::instance().shareText(SupportConfig::current().shareAppMessage());
}
