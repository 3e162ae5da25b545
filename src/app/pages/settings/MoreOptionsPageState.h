#pragma once
// The state of the settings hub (the Profile destination): its rows by section, the reading streak its
// header and streak row show, the glass rule of the "Reading & Study" section, the title bar's opacity,
// and the hub's actions that wait for something (sync, the test notification, the update check,
// sign-out).
//
// The hub stores nothing of its own: every setting it shows or changes is ColorProvider's or
// FontProvider's. Opening the hub counts today as a reading day, as the design asks.

#include "utils/RowListModel.h"

#include <QColor>
#include <QDateTime>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <QCoro/QCoroTask>

class QQuickItem;

// One row of the hub: what it opens (`action`, also its key), its icon and accent, and the interface
// keys of its title and description.
struct SettingRow
{
    QString action;
    QString icon;
    QColor accent;
    QString titleKey;
    QString descriptionKey;

    QString key() const { return action; }
    friend bool operator==(const SettingRow &, const SettingRow &) = default;
};

class MoreOptionsPageState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int navIndex READ navIndex CONSTANT)
    Q_PROPERTY(int currentStreak READ currentStreak NOTIFY currentStreakChanged)
    Q_PROPERTY(bool showAllReading READ showAllReading NOTIFY showAllReadingChanged)
    // Whether the "Reading & Study" label carries "See all" / "Show less" (glass mode only).
    Q_PROPERTY(bool readingLinkShown READ readingLinkShown NOTIFY showAllReadingChanged)
    Q_PROPERTY(qreal titleOpacity READ titleOpacity NOTIFY titleOpacityChanged)
    // The application's version as the build gives it, without the build number.
    Q_PROPERTY(QString appVersion READ appVersion CONSTANT)
    // Roles of every section: rowAction, iconName, accent, title, description, badge.
    Q_PROPERTY(CountedListModel *readingRows READ readingRows CONSTANT)
    Q_PROPERTY(CountedListModel *appearanceRows READ appearanceRows CONSTANT)
    Q_PROPERTY(CountedListModel *generalRows READ generalRows CONSTANT)
    Q_PROPERTY(CountedListModel *aboutRows READ aboutRows CONSTANT)

public:
    // The "Reading & Study" rows shown in glass mode until "See all".
    static constexpr int glassReadingRows = 6;

    explicit MoreOptionsPageState(QObject *parent = nullptr);
    ~MoreOptionsPageState() override;

    int navIndex() const { return 4; }
    int currentStreak() const { return m_currentStreak; }
    bool showAllReading() const { return m_showAllReading; }
    bool readingLinkShown() const { return m_glass; }
    qreal titleOpacity() const { return m_titleOpacity; }
    CountedListModel *readingRows() const { return m_reading; }
    CountedListModel *appearanceRows() const { return m_appearance; }
    CountedListModel *generalRows() const { return m_general; }
    CountedListModel *aboutRows() const { return m_about; }

    // Every row of each section, in order.
    static const QList<SettingRow> &readingTable();
    static const QList<SettingRow> &appearanceTable();
    static const QList<SettingRow> &generalTable();
    static const QList<SettingRow> &aboutTable();

    // "See all" / "Show less".
    Q_INVOKABLE void toggleShowAllReading();
    // The page scrolled to `offset`: the title bar's opacity is offset / 60 within 0..1, taken only
    // when it moved by more than 0.01.
    Q_INVOKABLE void onScroll(qreal offset);

    // The description of a row: its interface text (every description key is in the table).
    static QString desc(const QString &key);
    // The badge of a row: "<n> days" on the streak row while the streak is at least 1, else empty.
    QString badgeFor(const SettingRow &row) const;
    // The two colours of a row's icon badge in glass mode: the accent one tenth lighter, then one
    // tenth darker (HSL lightness, within 0..1).
    Q_INVOKABLE static QVariantList gradientForColor(const QColor &color);
    // "just now", or the whole minutes, hours or days since `then` ("5m ago", "2h ago", "3d ago").
    Q_INVOKABLE static QString relativeTime(const QDateTime &then);

    // Runs one sync cycle with its state shown, then, while the page is still there, says "Your data
    // is backed up." or "Sync failed. Check your connection." (nothing while the question about
    // another account's data is asked instead).
    Q_INVOKABLE void handleSyncNow();
    QCoro::Task<> syncNow();
    // "A Verse for Me": a random verse of the loaded version as a notification; the hub says it was
    // sent only when one was shown, else that notifications are not available here.
    Q_INVOKABLE void showTestNotification();
    QCoro::Task<> testNotification();
    // "Check for Updates": a forced check of the desktop update feed (AppUpdateService), "Checking for
    // updates…", then the latest-version message, the update sheet over `context`, or the could-not-check
    // message. Completes when the sheet has closed.
    Q_INVOKABLE void checkForUpdates(QQuickItem *context);
    QCoro::Task<> runUpdateCheck(QQuickItem *context);
    // "Sign out" confirmed: signs out here, then "Signed out.".
    Q_INVOKABLE void signOut();
    QCoro::Task<> runSignOut();

    static QString appVersion();
    // "Share This App": the support settings' recommendation text (with the store listing) to the
    // system's share sheet.
    Q_INVOKABLE static void shareApp();

signals:
    void currentStreakChanged();
    void showAllReadingChanged();
    void titleOpacityChanged();

private:
    void updateReadingRows();
    RowListModel<SettingRow> *makeModel(const QList<SettingRow> &rows);

    int m_currentStreak = 0;
    bool m_showAllReading = false;
    bool m_glass = false;
    qreal m_titleOpacity = 0;
    RowListModel<SettingRow> *m_reading;
    RowListModel<SettingRow> *m_appearance;
    RowListModel<SettingRow> *m_general;
    RowListModel<SettingRow> *m_about;
};
