#pragma once
// The community page in a window (tests/data/community/CommunityHarness.qml) for the community view
// tests, the community state of a session handed to the views, and the community operations the
// local server received.

#include "AccountTestEnvironment.h"
#include "ViewFixture.h"
#include "pages/community/CommunityPageState.h"
#include "providers/CommunityFeed.h"
#include "providers/CommunityProvider.h"
#include "services/AuthService.h"
#include "widgets/common/MessageHost.h"

#include <QQuickItem>

namespace testsupport {

// The community state of a session and the world the views read, both handed over; with Selected its
// communities are loaded and the first one selected.
struct CommunityViews
{
    enum Start { Unloaded, Selected };
    explicit CommunityViews(AuthService *session, Start start = Unloaded, ViewWorld::Look look = ViewWorld::Look::Light)
        : community(session), world(look)
    {
        world.provide(session);
        world.provide(&community);
        if (start == Selected) {
            waitFor(community.feed()->syncLiveCommunities());
            if (!community.feed()->circles().isEmpty())
                waitFor(community.feed()->selectCircle(community.feed()->circles().first().id));
        }
    }

    CommunityProvider community;
    ViewWorld world;
};

class CommunityWindow : public ViewWindow
{
public:
    explicit CommunityWindow(int width = 900, int height = 900)
        : ViewWindow(QStringLiteral("community/CommunityHarness.qml"), width, height)
    {
    }
    void open(const QVariantMap &passage = {})
    {
        call("openCommunity", {passage.isEmpty() ? QVariant() : QVariant(passage)});
        settle();
    }
    // Waits until the navigator has no page moving in or out (it takes no clicks meanwhile).
    void rest()
    {
        if (!navigatorAtRest())
            qWarning("the page did not come to rest");
    }
    // A page the community screens push (its links' function and arguments), once it lies still.
    void openLink(const char *function, const QVariantList &arguments)
    {
        QVariantList all{QString::fromLatin1(function)};
        all.append(arguments);
        call("openLink", {QVariant(all)});
        rest();
    }
    CommunityPageState *state() const
    {
        return qobject_cast<CommunityPageState *>(const_cast<CommunityWindow *>(this)->call("pageState").value<QObject *>());
    }
    QString shownMessage() const { return MessageHost::instance().current().value(QStringLiteral("text")).toString(); }
};

// The arguments of the community operations of that name the server received, in order.
inline QList<OJson> sentCommunityOps(AccountTestEnvironment &env, const char *op)
{
    QList<OJson> found;
    for (const RecordedRequest &request : env.requestsFor(QStringLiteral("community"))) {
        const OJson body = Json::parse(request.body).value_or(OJson());
        if (body.value("op", std::string()) == op)
            found.append(body["args"]);
    }
    return found;
}

} // namespace testsupport
