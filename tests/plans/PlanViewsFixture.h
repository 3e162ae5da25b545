#pragma once
// The reading-plan views offscreen: a reading state (the small KJV selected), the appearance objects,
// the community state of a person of the local server (signed in, without a community profile unless
// the test says otherwise) and a reading-plan provider over the view catalogue, all provided to QML,
// and the harness (tests/data/plans/PlanHarness.qml) with the plan page on the application's navigator.

#include "../readingstate/ReadingStateFixture.h"
#include "PlanCommunity.h"
#include "PlanFixture.h"
#include "ViewFixture.h"
#include "providers/ColorProvider.h"
#include "providers/CommunityProvider.h"
#include "providers/FontProvider.h"
#include "styles/AppTheme.h"
#include "widgets/common/MessageHost.h"

#include <QQuickItem>

namespace plans {

// The plans of the view tests: a week, a plan of three days whose first day reads three chapters, ten
// days, and a plan of five days with entries for days 1, 2 and 4 only.
inline QByteArray viewCatalogue()
{
    OJson three = numberedPlan("three", 3, "Three Days");
    three["titleAm"] = "ሦስት ቀናት";
    three["description"] = "A short start";
    three["days"][0]["readings"] = {"Genesis 1", "Genesis 2", "Exodus 1"};
    OJson gappy = numberedPlan("gappy", 5, "Gappy");
    gappy["days"] = OJson::array({gappy["days"][0], gappy["days"][1], gappy["days"][3]});
    return QByteArray::fromStdString(
        OJson::array({numberedPlan("week", 7, "One Week"), three, numberedPlan("ten", 10, "Ten Days"), gappy}).dump());
}

struct PlanViewsWorld
{
    readingstate::Fixture fixture;
    ColorProvider colors;
    std::unique_ptr<FontProvider> fonts;
    std::unique_ptr<AppTheme> theme;
    std::unique_ptr<MainProvider> reading;
    std::unique_ptr<PlanCommunity> community;
    PlanRoads roads;
    std::vector<Provision> provided;

    // The KJV as given (the small fixture text by default) is the selected version.
    explicit PlanViewsWorld(const QByteArray &kjv = readFile(testDataPath("readingstate/kjv-mini.json")))
    {
        Clock::setNowForTests(QDateTime(QDate(2025, 6, 10), QTime(12, 0)));
        fixture.assets().write(ReadingPlanProvider::catalogueAsset, viewCatalogue());
        colors.initialize();
        fonts = std::make_unique<FontProvider>();
        theme = std::make_unique<AppTheme>(&colors, fonts.get());
        readingstate::Fixture::installKjv(kjv);
        reading = readingstate::loadedProvider();
        waitFor(reading->setSelectedVersion("KJV"));
        provided.push_back(ProvidedInstance<ColorProvider>::provideScoped(&colors));
        provided.push_back(ProvidedInstance<FontProvider>::provideScoped(fonts.get()));
        provided.push_back(ProvidedInstance<AppTheme>::provideScoped(theme.get()));
        provided.push_back(ProvidedInstance<MainProvider>::provideScoped(reading.get()));
        useCommunity(false, {}, {});
    }
    ~PlanViewsWorld()
    {
        provided.clear();
        community.reset();
        roads.provider.reset();
        MessageHost::instance().resetForTests();
        Clock::resetForTests();
    }

    // The community of the user (before the views are shown): see PlanCommunity.
    void useCommunity(bool hasProfile, const QStringList &friends, const QList<std::pair<QString, bool>> &communities)
    {
        community.reset(); // one server at a time: it is the application's account server
        community = std::make_unique<PlanCommunity>(hasProfile, friends, communities);
        provided.push_back(ProvidedInstance<CommunityProvider>::provideScoped(community->state.get()));
    }

    // The reading plans provided to QML: loaded, or (waitForLoad false) still loading.
    ReadingPlanProvider &providePlans(bool waitForLoad = true)
    {
        ReadingPlanProvider &plans = waitForLoad ? roads.start() : roads.make();
        provided.push_back(ProvidedInstance<ReadingPlanProvider>::provideScoped(&plans));
        return plans;
    }
    // A plan active since `daysAgo` days with the days given done (before the plans are provided).
    void storeActive(const QString &id, int daysAgo, const QList<int> &done, const QString &groupType = "solo")
    {
        PreferenceStore &store = PreferenceStore::instance();
        store.setStringList("rp_active_ids", store.getStringList("rp_active_ids").value_or(QStringList()) << id);
        store.setInt("rp_start_" + id, Clock::nowMs() - daysAgo * qint64(24 * 3600 * 1000));
        QStringList texts;
        for (const int day : done)
            texts << QString::number(day);
        store.setStringList("rp_done_" + id, texts);
        store.setString("rp_group_type_" + id, groupType);
    }
};

class PlanViewsHarness : public testsupport::ViewWindow
{
public:
    // `opener`: the harness's function that shows the plan page.
    explicit PlanViewsHarness(int width = 900, int height = 900, const char *opener = "openPlans")
        : ViewWindow(QStringLiteral("plans/PlanHarness.qml"), width, height)
    {
        call(opener);
    }

    QString textWithin(QQuickItem *from, const QString &name) const
    {
        QQuickItem *item = from ? findWithin(from, name) : nullptr;
        return item ? item->property("text").toString() : QStringLiteral("<no %1>").arg(name);
    }
    // The item is shown and lies inside the window (a sheet has finished sliding in).
    bool inside(const QString &name) const
    {
        QQuickItem *item = find(name);
        return item && ViewWindow::inside(item);
    }
    // A sheet or dialog of that name is open or still closing (popups are objects, not items).
    bool popupShown(const QString &name) const
    {
        const QList<QObject *> popups = view.rootObject()->findChildren<QObject *>(name);
        return std::any_of(popups.cbegin(), popups.cend(), [](QObject *popup) { return popup->property("visible").toBool(); });
    }
    // A sheet or dialog of that name has finished opening.
    bool popupOpened(const QString &name) const
    {
        const QList<QObject *> popups = view.rootObject()->findChildren<QObject *>(name);
        return std::any_of(popups.cbegin(), popups.cend(), [](QObject *popup) { return popup->property("opened").toBool(); });
    }
    QObject *navigator() const { return root()->property("navigator").value<QObject *>(); }
};
} // namespace plans
