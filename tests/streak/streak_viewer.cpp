// A window of the streak's views for screenshots: the statistics page with a stored streak, with its
// restore dialog or its share sheet open. Not a test: run by hand or under tools/shot.
//
//     streak-viewer [light|dark] [glass] [page|restore|expired|nochances|share|widget] [WIDTHxHEIGHT]

#include "ItemFinder.h"
#include "TestSupport.h"
#include "platform/Clock.h"
#include "platform/PreferenceStore.h"
#include "platform/ProvidedInstance.h"
#include "providers/ColorProvider.h"
#include "providers/FontProvider.h"
#include "services/StreakService.h"
#include "styles/AppTheme.h"

#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickView>
#include <QRegularExpression>
#include <QTimer>

namespace {
// A 12-day streak read today after a 5-day streak lost 3 days before it began: the restore is offered
// only while the current streak is 1 day, so "restore" stores one day.
void storeStreak(const QString &view)
{
    PreferenceStore &store = PreferenceStore::instance();
    const QDate today = Clock::today();
    const bool restoreView = view == "restore" || view == "expired" || view == "nochances" || view == "widget";
    const int current = restoreView ? 1 : 12;
    store.setString(StreakService::lastReadDateKey, Clock::dayText(today));
    store.setString(StreakService::streakStartDateKey, Clock::dayText(today.addDays(1 - current)));
    store.setInt(StreakService::currentStreakKey, current);
    store.setInt(StreakService::longestStreakKey, 12);
    store.setInt(StreakService::totalReadDaysKey, 54);
    if (restoreView) {
        store.setInt(StreakService::streakBeforeLossKey, 5);
        store.setString(StreakService::lastStreakLostDateKey, Clock::dayText(today.addDays(view == "expired" ? -9 : -2)));
        store.setInt(StreakService::streakRestoreChancesKey, view == "nochances" ? 0 : 2);
    }
}
} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    testsupport::TestFolders folders;
    QString view = QStringLiteral("page");
    QSize size(420, 860);
    for (const QString &arg : args.mid(1)) {
        const auto match = QRegularExpression(QStringLiteral("^(\\d+)x(\\d+)$")).match(arg);
        if (match.hasMatch())
            size = QSize(match.captured(1).toInt(), match.captured(2).toInt());
        else if (arg != "light" && arg != "dark" && arg != "glass")
            view = arg;
    }
    storeStreak(view);

    ColorProvider colors;
    colors.initialize();
    FontProvider fonts;
    AppTheme theme(&colors, &fonts);
    const auto providedColors = ProvidedInstance<ColorProvider>::provideScoped(&colors);
    const auto providedFonts = ProvidedInstance<FontProvider>::provideScoped(&fonts);
    const auto providedTheme = ProvidedInstance<AppTheme>::provideScoped(&theme);
    colors.setThemeMode(args.contains("dark") ? Appearance::ThemeMode::Dark : Appearance::ThemeMode::Light);
    colors.setGlassUiEnabled(args.contains("glass"));

    QQuickView window;
    if (!testsupport::showQmlHarness(window, QStringLiteral("streak/StreakHarness.qml"), size.width(), size.height()))
        return 1;
    if (view == "widget")
        QMetaObject::invokeMethod(window.rootObject(), "openWidget");
    else
        QMetaObject::invokeMethod(window.rootObject(), "openStats", Q_ARG(QVariant, false));
    // Once the page is there, the dialog or the sheet over it.
    QTimer::singleShot(500, &window, [&window, view] {
        const auto press = [&window](const QString &name) {
            if (QQuickItem *item = testsupport::findItem(window.contentItem(), name, testsupport::ItemState::Shown))
                testsupport::clickItem(&window, item);
        };
        if (view == "restore" || view == "expired" || view == "nochances")
            QMetaObject::invokeMethod(window.rootObject(), "openRestoreDialog");
        else if (view == "share")
            press(QStringLiteral("streakShare"));
    });
    return app.exec();
}
