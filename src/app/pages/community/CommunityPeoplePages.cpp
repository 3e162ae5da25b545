/*
 * Drives the community subpages: a person's profile, the members, one community's feed, a shared
 * reading plan and the follower lists. They share a base that follows the community state and
 * offers two ways to call it: runLoad turns a failure into the page's error, run turns it into a
 * passing message. runChange joins both, writing first and loading again after success. Setting an
 * id, source or plan provider loads nothing by itself; startLoad does that. Pages can close while
 * a request is out, so the coroutines that write to a page afterwards hold it by QPointer and
 * check it first.
 */
#include "pages/community/CommunityPeoplePages.h"

#include "l10n/AppMessages.h"
#include "platform/AppError.h"
#include "platform/SetIfChanged.h"
#include "providers/CommunityListModels.h"
#include "providers/CommunityFeed.h"
#include "providers/CommunityGroups.h"
#include "providers/CommunityCalls.h"
#include "providers/CommunityProvider.h"
#include "providers/CommunitySocial.h"
#include "providers/ReadingPlanProvider.h"
#include "services/CommunityService.h"
#include "utils/OutsideText.h"

#include <QDateTime>
#include <algorithm>

namespace {

constexpr int pageMessageMs = 4000;

QString signInFirstText()
{
    return CommunityService::signInText();
}

} // namespace

// ---- shared ----

void CommunitySubpageState::setCommunity(CommunityProvider *community)
{
    // Setting the same community again must not register a second follower or repeat the signals.
    if (community == m_community)
        return;
    // The old community must let go before the pointer changes, or its later changes would still
    // call into this page.
    if (m_community)
        m_community->unfollow(this);
    m_community = community;
    if (community)
        community->follow(this, CommunityProvider::Feed | CommunityProvider::People | CommunityProvider::Groups, [this] {
            // The page's own hook comes before the signal, so bindings that wake on changed() read
            // filters that are already up to date.
            communityChanged();
            emit changed();
        });
    // Runs for a null community too, so that a page's hook can react to losing it.
    communityChanged();
    emit changed();
}

void CommunitySubpageState::setBusy(bool busy)
{
    m_busy = busy;
    emit changed();
}

void CommunitySubpageState::setLoading(bool loading)
{
    m_loading = loading;
    emit changed();
}

void CommunitySubpageState::setError(const QString &error)
{
    m_error = error;
    emit changed();
}

// Runs one call and reports a failure as a message before `then` hears the outcome. `then` runs
// after success and failure alike, which is why callers clear their busy or pending marks there.
QCoro::Task<bool> CommunitySubpageState::run(std::function<QCoro::Task<>()> action, std::function<void(bool succeeded)> then)
{
    return CommunityCalls::runCall(this, std::move(action), [this, then](const std::optional<QString> &failure) {
        if (failure)
            emit message(*failure, pageMessageMs);
        if (then)
            then(!failure);
    });
}

QCoro::Task<> CommunitySubpageState::runLoad(std::function<QCoro::Task<>()> load)
{
    // Lets the load lambdas below use the community without checking it when they start. With none
    // set, loading and error stay as they were.
    if (!m_community)
        co_return;
    // Loading goes up before the old error is cleared, and at the end the new error is set before
    // loading goes down. A page that redraws on each changed() therefore never sees a failed load
    // as neither loading nor failed.
    setLoading(true);
    setError(QString());
    QCoro::Task<bool> loading = CommunityCalls::runCall(this, std::move(load), [this](const std::optional<QString> &failure) {
        if (failure)
            setError(*failure);
        setLoading(false);
    });
    co_await std::move(loading);
}

void CommunitySubpageState::startLoad()
{
    // The returned task is dropped on purpose: a QCoro task starts at once and runs on without its
    // handle.
    load();
}

// Keeps the page busy from the start of the write until the reload after it has ended. It does not
// test busy() itself, so callers must do that first. The result is that of the write alone: when a
// follow succeeds and the reload then fails, it is still true and the page shows the load error.
QCoro::Task<bool> CommunitySubpageState::runChange(std::function<QCoro::Task<>()> change)
{
    QPointer<CommunitySubpageState> self(this);
    setBusy(true);
    QCoro::Task<bool> running = run(std::move(change));
    const bool done = co_await std::move(running);
    // A failed write changed nothing worth reading again, so the page keeps its data and only the
    // message appears.
    if (done && self)
        co_await load();
    if (self)
        setBusy(false);
    co_return done;
}

void CommunitySubpageState::like(const QString &postId)
{
    if (CommunityProvider *c = m_community)
        run([c, postId] { return c->feed()->toggleLike(postId); });
}

void CommunitySubpageState::report(const QString &postId)
{
    // The user is not asked for a reason; every report from these pages carries this one text.
    const QString reason = AppMessages::instance().text(QStringLiteral("community_report_reason"));
    if (CommunityProvider *c = m_community)
        run([c, postId, reason] { return CommunityCalls::dropResult(c->feed()->reportPost(postId, reason)); });
}

void CommunitySubpageState::block(const QString &userId)
{
    if (CommunityProvider *c = m_community)
        run([c, userId] { return CommunityCalls::dropResult(c->feed()->blockUser(userId)); });
}

void CommunitySubpageState::deletePost(const QString &postId)
{
    if (CommunityProvider *c = m_community)
        run([c, postId] { return CommunityCalls::dropResult(c->feed()->deletePost(postId)); });
}

// ---- person ----

CommunityPersonPageState::CommunityPersonPageState(QObject *parent)
    : CommunitySubpageState(parent), m_posts(new CommunityPostFilter(this))
{
    m_posts->setOrder(CommunityPostFilter::Newest);
    m_posts->setAuthorId(QStringLiteral("\x01")); // nobody until the person is known
}

void CommunityPersonPageState::setUserId(const QString &id)
{
    if (!setIfChanged(m_person.id, id))
        return;
    // An emptied id goes back to the constructor's placeholder, so the filter is never handed an
    // empty author.
    m_posts->setAuthorId(id.isEmpty() ? QStringLiteral("\x01") : id);
    communityChanged();
    emit changed();
}

void CommunityPersonPageState::setName(const QString &name)
{
    if (setIfChanged(m_person.name, name))
        emit changed();
}

// The role arrives as text from the page and is wrapped as a JSON string so that the parser for
// JSON roles can read it. The parentheses in OJson(name) matter: braces could build a one-element
// array instead.
void CommunityPersonPageState::setRole(const QString &role)
{
    const std::string name = role.toStdString();
    const OJson value = OJson(name);
    m_person.role = CommunityRole::fromJson(&value);
    emit changed();
}

bool CommunityPersonPageState::isSelf() const
{
    // The empty check keeps a page without a person from matching a profile id that is empty as
    // well.
    return m_community && !m_person.id.isEmpty() && m_person.id == m_community->people()->profileId();
}

void CommunityPersonPageState::communityChanged()
{
    m_posts->setCommunity(m_community);
}

QCoro::Task<> CommunityPersonPageState::load()
{
    // A first answer from the follower ids already held, so the page need not wait for the
    // request. No signal is needed here, as setLoading in runLoad sends one.
    if (m_community)
        m_followsYou = m_community->people()->followerIds().contains(m_person.id);
    return runLoad([this] { return fetchProfile(); });
}

// Asks the server for the person and replaces what the page was opened with. It may only run
// through runLoad, which has checked the community and turns the exceptions into the page's error.
QCoro::Task<> CommunityPersonPageState::fetchProfile()
{
    QPointer<CommunityPersonPageState> self(this);
    QPointer<CommunityProvider> community = m_community;
    const std::shared_ptr<CommunityService> service = community->service();
    if (!service || !service->token())
        throw CommunityException(signInFirstText());
    const OJson args = OJson{{"user_id", m_person.id.toStdString()}};
    const OJson data = co_await service->call(QStringLiteral("social_profile"), args);
    if (!self)
        co_return;
    // Kept because m_person is replaced as a whole: an answer without a name would otherwise blank
    // the title the page opened with. The id is carried over in the same way.
    const QString openedName = m_person.name;
    CommunityUser loaded = CommunityUser::fromJson(data.contains("profile") ? data["profile"] : OJson::object());
    if (loaded.id.isEmpty())
        loaded.id = m_person.id;
    m_person = loaded;
    if (m_person.name.isEmpty())
        m_person.name = openedName;
    // Worked out again because the follower ids may have changed while the request was out.
    m_followsYou = community && community->people()->followerIds().contains(m_person.id);
    emit changed();
}

// Takes everything by value and not from the page: coroutine parameters live in its frame, while
// the captures of the lambda that starts it may be gone after the first wait. The social lists are
// refreshed after the write, so the profile load that runChange starts next compares against fresh
// follower ids.
QCoro::Task<> CommunityPersonPageState::sendFollowChange(QPointer<CommunityProvider> community, QString op, QString id)
{
    const std::shared_ptr<CommunityService> service = community ? community->service() : nullptr;
    if (!service || !service->token())
        throw CommunityException(signInFirstText());
    const OJson args = OJson{{"user_id", id.toStdString()}};
    co_await service->call(op, args);
    if (community)
        co_await community->people()->refreshSocial();
}

void CommunityPersonPageState::startToggleFollow()
{
    if (busy() || !m_community)
        return;
    // The direction is fixed at the tap from the state then shown: a person with isFollowing true
    // gets social_unfollow. busy() blocks a second tap until the reload has brought the new state.
    const QString op = m_person.isFollowing ? QStringLiteral("social_unfollow") : QStringLiteral("social_follow");
    runChange([community = m_community, op, id = m_person.id] { return sendFollowChange(community, op, id); });
}

void CommunityPersonPageState::addToCommunity(const QString &communityId)
{
    if (!m_community || busy())
        return;
    // Uses run and not runChange, since adding a member leaves the profile as it is and needs no
    // reload. Busy is therefore set and cleared by hand, and cleared before the signal so that its
    // handler finds the page free.
    setBusy(true);
    run([community = m_community, userId = m_person.id, communityId] { return community->feed()->addMember(userId, communityId); },
        [this](bool done) {
            setBusy(false);
            if (done)
                emit addedToCommunity();
        });
}

// ---- members ----

bool CommunityMembersPageState::isOwner() const
{
    return m_community && m_community->feed()->selectedCircle() && m_community->feed()->selectedCircle()->isOwner;
}

QString CommunityMembersPageState::profileId() const
{
    return m_community ? m_community->people()->profileId() : QString();
}

// Nothing to pass on: this page keeps no filter or copy, and its getters read the community state
// on each call.
void CommunityMembersPageState::communityChanged() {}

QCoro::Task<> CommunityMembersPageState::load()
{
    return runLoad([community = m_community] { return community->feed()->fetchMembers(); });
}

void CommunityMembersPageState::assignRole(const QString &userId, const QString &role)
{
    if (!m_community)
        return;
    const std::string name = role.toStdString();
    const OJson value = OJson(name);
    const UserRole chosen = CommunityRole::fromJson(&value);
    CommunityProvider *community = m_community;
    run([community, userId, chosen] { return community->feed()->assignRole(userId, chosen); });
}

void CommunityMembersPageState::createInvitation()
{
    if (!m_community || !m_community->feed()->selectedCircle())
        return;
    // The callback of run only learns whether the call succeeded, so the code travels in a string
    // that the coroutine and the callback own together. Both outlive this function.
    auto code = std::make_shared<QString>();
    run([community = m_community, id = m_community->feed()->selectedCircle()->id, code] { return readInviteCode(community, id, code); },
        [this, code](bool done) {
            if (done)
                emit invitationReady(*code);
        });
}

QCoro::Task<> CommunityMembersPageState::readInviteCode(QPointer<CommunityProvider> community, QString id, std::shared_ptr<QString> code)
{
    // An answer without a code is stored as an empty string.
    const std::optional<QString> answer = co_await community->feed()->generateInviteCode(id);
    *code = answer.value_or(QString());
}

// ---- one community's feed ----

CommunityTimelinePageState::CommunityTimelinePageState(QObject *parent)
    : CommunitySubpageState(parent), m_posts(new CommunityPostFilter(this))
{
    m_posts->setOrder(CommunityPostFilter::Newest);
    m_posts->setCommunityId(QStringLiteral("\x01"));
    // The page shows as loading from its first frame, before startLoad is called, and not as an
    // empty feed.
    setLoading(true);
}

void CommunityTimelinePageState::setCommunityId(const QString &id)
{
    if (!setIfChanged(m_communityId, id))
        return;
    m_posts->setCommunityId(id.isEmpty() ? QStringLiteral("\x01") : id);
    emit changed();
}

void CommunityTimelinePageState::communityChanged()
{
    m_posts->setCommunity(m_community);
}

QCoro::Task<> CommunityTimelinePageState::load()
{
    // Loads by making this community the selected one in the shared community state, so whatever
    // reads selectedCircle() sees the change too.
    return runLoad([community = m_community, id = m_communityId] { return community->feed()->selectCircle(id); });
}

void CommunityTimelinePageState::refresh()
{
    // Goes past runLoad, so the posts stay in view without the page's loading state and a failure
    // does not replace them with an error.
    if (m_community)
        CommunityCalls::startLoad(m_community->feed()->fetchFeed(false, true));
}

// ---- a shared reading plan ----

void CommunityGroupPlanPageState::setPlans(ReadingPlanProvider *plans)
{
    if (setIfChanged(m_plans, plans))
        emit changed();
}

void CommunityGroupPlanPageState::setGroupId(const QString &id)
{
    if (setIfChanged(m_groupId, id))
        emit changed();
}

bool CommunityGroupPlanPageState::joined() const
{
    // The type is checked before the value is read as a bool, because that read throws on another
    // type. With "joined": "yes" the result is false.
    return m_detail && m_detail->is_object() && m_detail->value("joined", OJson(false)).is_boolean()
           && m_detail->value("joined", false);
}

// Reads the finished days from a server answer into a set made for lastDay days. Entries that are
// not whole numbers are skipped: from [1, "2", 3.5, 4] only 1 and 4 are inserted. A missing or
// malformed list gives an empty set.
PlanDaySet CommunityGroupPlanPageState::completedOf(const OJson &answer, int lastDay)
{
    PlanDaySet days(lastDay);
    if (!answer.is_object() || !answer.contains("completed") || !answer["completed"].is_array())
        return days;
    for (const OJson &day : answer["completed"])
        if (day.is_number_integer())
            days.insert(day.get<qint64>());
    return days;
}

std::optional<QDateTime> CommunityGroupPlanPageState::startDateOf(const OJson &answer)
{
    if (!answer.is_object() || !answer.contains("start_date") || !answer["start_date"].is_string())
        return std::nullopt;
    const QString text = QString::fromStdString(answer["start_date"].get<std::string>());
    QDateTime date = QDateTime::fromString(text, Qt::ISODateWithMs);
    // Text that does not parse as a date with time is tried as a plain date, taken as midnight
    // local time. If that fails too, there is no start date.
    if (!date.isValid())
        date = QDateTime(QDate::fromString(text, Qt::ISODate), QTime(0, 0));
    return date.isValid() ? std::optional(date) : std::nullopt;
}

int CommunityGroupPlanPageState::completedCount() const
{
    return m_detail ? int(completedOf(*m_detail, dayCount()).days().size()) : 0;
}

int CommunityGroupPlanPageState::dayCount() const
{
    if (!m_detail || !m_detail->is_object() || !m_detail->contains("plan") || !(*m_detail)["plan"].is_object())
        return 0;
    const OJson &plan = (*m_detail)["plan"];
    return plan.contains("days") && plan["days"].is_array() ? int(plan["days"].size()) : 0;
}

QVariantList CommunityGroupPlanPageState::days() const
{
    QVariantList list;
    // A count above zero also proves that the details hold a plan with a days array, which the
    // lines below read without checking again.
    if (dayCount() == 0)
        return list;
    const PlanDaySet done = completedOf(*m_detail, dayCount());
    for (const OJson &entry : (*m_detail)["plan"]["days"]) {
        if (!entry.is_object())
            continue;
        // A day that is missing or not a whole number becomes 0; reading a string as an int would
        // throw and lose the whole list.
        const int day = entry.value("day", OJson(0)).is_number_integer() ? entry.value("day", 0) : 0;
        QStringList readings;
        if (entry.contains("readings") && entry["readings"].is_array())
            for (const OJson &reading : entry["readings"])
                if (reading.is_string())
                    readings.append(OutsideText::line(Json::toQ(reading.get_ref<const std::string &>())));
        // The readings of a day become one text with a line each: ["Gen 1", "Gen 2"] shows as two
        // lines.
        list.append(QVariantMap{{QStringLiteral("day"), day},
                                {QStringLiteral("readings"), readings.join(QLatin1Char('\n'))},
                                {QStringLiteral("completed"), done.contains(day)}});
    }
    return list;
}

QCoro::Task<> CommunityGroupPlanPageState::load()
{
    return runLoad([this] { return fetchDetail(); });
}

QCoro::Task<> CommunityGroupPlanPageState::fetchDetail()
{
    QPointer<CommunityGroupPlanPageState> self(this);
    const OJson detail = co_await m_community->groups()->groupDetail(m_groupId);
    if (!self)
        co_return;
    // Replaced only after a successful answer, so a failed reload leaves the earlier plan in place
    // beside the error.
    m_detail = detail;
    emit changed();
}

// Hands a group answer to the reading plans: its plan, start date and finished days. The days are
// limited by ReadingPlan::maxDays because dayCount() measures the details on the page, which may
// differ from this answer.
QCoro::Task<> CommunityGroupPlanPageState::importInto(ReadingPlanProvider *plans, OJson answer)
{
    const OJson plan = answer.is_object() && answer.contains("plan") ? answer["plan"] : OJson::object();
    // Bounded again by the plan the reading plans hold.
    co_await plans->importSharedPlan(m_groupId, plan, startDateOf(answer), completedOf(answer, ReadingPlan::maxDays).days());
}

QCoro::Task<> CommunityGroupPlanPageState::joinAndImport(QPointer<CommunityGroupPlanPageState> self, CommunityProvider *community,
                                                         ReadingPlanProvider *plans, QString id)
{
    const OJson answer = co_await community->groups()->joinGroup(id);
    // If the page closed meanwhile, the join on the server stands and only the import is left out;
    // the social refresh still runs.
    if (self)
        co_await self->importInto(plans, answer);
    co_await community->people()->refreshSocial();
}

void CommunityGroupPlanPageState::startJoin()
{
    // The reading plans are required here, as joining also imports the plan. The reload in
    // runChange then brings the details in which joined() is true.
    if (busy() || !m_community || !m_plans)
        return;
    runChange([self = QPointer(this), community = m_community.data(), plans = m_plans.data(), id = m_groupId] {
        return joinAndImport(self, community, plans, id);
    });
}

QCoro::Task<> CommunityGroupPlanPageState::markAndImport(QPointer<CommunityGroupPlanPageState> self, CommunityProvider *community,
                                                         QPointer<ReadingPlanProvider> plans, QString id, int day, bool complete)
{
    co_await community->groups()->markGroupDay(id, day, complete);
    // The group is read again after the mark, so the import uses the server's list of finished
    // days and not a local guess.
    const OJson fresh = co_await community->groups()->groupDetail(id);
    // Updates the reader's own copy only if that plan is active there: group "42" is looked up as
    // "custom_group_42". Marking a day thus never adds a plan, and it works without the reading
    // plans.
    if (self && plans && plans->isPlanActive(QStringLiteral("custom_group_") + id))
        co_await self->importInto(plans, fresh);
}

void CommunityGroupPlanPageState::startMarkDay(int day, bool complete)
{
    if (busy() || !m_community || !joined())
        return;
    runChange([self = QPointer(this), community = m_community.data(), plans = m_plans, id = m_groupId, day, complete] {
        return markAndImport(self, community, plans, id, day, complete);
    });
}

void CommunityGroupPlanPageState::openInPlans()
{
    if (!m_plans || !m_detail)
        return;
    // Imports the details already loaded, with no new request. They are copied so that a reload in
    // the meantime cannot change what is imported.
    run([this, plans = m_plans.data(), detail = *m_detail] { return importInto(plans, detail); },
        [this](bool done) {
            if (done)
                emit openPlans();
        });
}

// ---- followers and following ----

CommunityUserListState::CommunityUserListState(QObject *parent)
    : CommunitySubpageState(parent), m_rows(newCommunityUserModel(this)), m_users(new CommunityPeopleFilter(false, this))
{
    // The filter was made with false, so it also lists people who are not publicly visible. The
    // rows stay complete in m_rows and a search only narrows the view.
    m_users->setPeople(m_rows);
    setLoading(true);
}

void CommunityUserListState::setSource(const QString &source)
{
    if (setIfChanged(m_source, source))
        emit changed();
}

void CommunityUserListState::setUserId(const QString &id)
{
    if (setIfChanged(m_userId, id))
        emit changed();
}

void CommunityUserListState::setQuery(const QString &query)
{
    // Lower-cased because the filter compares with lower-cased names and handles: "  Anna "
    // becomes "anna". A change in spaces or case alone stops at the next check.
    const QString lower = query.trimmed().toLower();
    if (!setIfChanged(m_query, lower))
        return;
    m_users->setQuery(lower);
    emit changed();
}

QString CommunityUserListState::profileId() const
{
    return m_community ? m_community->people()->profileId() : QString();
}

void CommunityUserListState::communityChanged()
{
    if (m_community)
        m_users->setFollowerIds(m_community->people()->followerIds());
}

bool CommunityUserListState::isFollowed(const QString &id) const
{
    return m_community && m_community->people()->followingIds().contains(id);
}

QStringList CommunityUserListState::followerIdList() const
{
    if (!m_community)
        return {};
    const QSet<QString> ids = m_community->people()->followerIds();
    // Copied from a set, so the order is arbitrary and may differ between calls.
    return QStringList(ids.begin(), ids.end());
}

QStringList CommunityUserListState::followingIdList() const
{
    if (!m_community)
        return {};
    const QSet<QString> ids = m_community->people()->followingIds();
    return QStringList(ids.begin(), ids.end());
}

bool CommunityUserListState::followsMe(const QString &id) const
{
    return m_community && m_community->people()->followerIds().contains(id);
}

QCoro::Task<> CommunityUserListState::load()
{
    return runLoad([this] { return fetchUsers(); });
}

// Fills the list by source: another person's followers or followed people by m_userId, otherwise
// the signed-in user's own. Any source other than the three names tested here means the user's own
// followers.
QCoro::Task<> CommunityUserListState::fetchUsers()
{
    QPointer<CommunityUserListState> self(this);
    QPointer<CommunityProvider> community = m_community;
    QList<CommunityUser> users;
    if (m_source == QLatin1String("userFollowers")) {
        users = co_await community->people()->userFollowers(m_userId);
    } else if (m_source == QLatin1String("userFollowing")) {
        users = co_await community->people()->userFollowing(m_userId);
    } else {
        // The lists a refresh could not read are empty: the sheet says why instead. Trying again asks
        // the server again, however recent the refresh.
        const bool following = m_source == QLatin1String("following");
        const auto failure = [following](const CommunityProvider *c) {
            return following ? c->people()->followingFailure() : c->people()->followersFailure();
        };
        // Read before the refresh, as the refresh may change it. It becomes the argument that
        // forces a new request after an earlier failure.
        const bool failedBefore = !failure(community).isEmpty();
        co_await community->people()->refreshSocial(failedBefore);
        // The refresh does not throw for a list it could not read, so the stored failure is thrown
        // here for runLoad to show.
        if (community && !failure(community).isEmpty())
            throw AppError(failure(community));
        if (community)
            users = following ? community->people()->following() : community->people()->followers();
    }
    if (!self)
        co_return;
    m_rows->resetRows(users);
    // Needs no signal of its own: runLoad ends with setLoading(false), which sends changed().
    m_loaded = true;
}

void CommunityUserListState::startToggleFollow(const QString &id)
{
    // Pending is kept per person, so several people can be followed at the same time, but a second
    // tap on the same one is dropped until the first ends.
    if (m_pending.contains(id) || !m_community)
        return;
    // Taken before the call, because by the time it ends isFollowed() may already give the new
    // state.
    const bool wasFollowing = isFollowed(id);
    m_pending.insert(id);
    emit changed();
    run([community = m_community.data(), id] { return community->people()->toggleFollow(id); },
        [this, id, wasFollowing](bool done) {
            m_pending.remove(id);
            if (done) {
                // The row is corrected in place and the list is not loaded again, so someone just
                // unfollowed stays visible and can be followed again.
                QList<CommunityUser> rows = m_rows->rows();
                for (CommunityUser &user : rows) {
                    if (user.id != id)
                        continue;
                    // Following moves 41 to 42 and unfollowing moves 41 to 40. The clamp keeps an
                    // outdated 0 from becoming -1 and holds the count at maxCount.
                    const qint64 count = std::clamp<qint64>(user.followersCount + (wasFollowing ? -1 : 1), 0, CommunityCalls::maxCount);
                    user = user.copyWith(count, !wasFollowing);
                }
                m_rows->setRows(rows);
            }
            emit changed();
        });
}
