/*
 * Holds the circles, the selected one, the posts shown and the members, and keeps them in step
 * with the community service. Loads read into local variables, wait, and then check that the feed
 * still exists and that the session's generation (for posts also m_feedGeneration) has not moved
 * on; only then do they replace members and call notify(). A sync reads the circles first and the
 * posts after them, because fetchFeed() takes its sources from m_circles. Joining, leaving and
 * reacting show their change at once and undo it on failure, while the other writes wait for the
 * reply. The selected circle is a copy of its list entry, so an edit must reach both.
 */
#include "providers/CommunityFeed.h"

#include "l10n/AppMessages.h"
#include "providers/CommunityCalls.h"
#include "providers/CommunityListModels.h"
#include "providers/CommunityProvider.h"
#include "providers/CommunitySocial.h"
#include "services/AuthService.h"
#include "services/CommunityService.h"

#include <QPointer>
#include <exception>
#include <functional>
#include <vector>

// The session is both parent and collaborator, so it outlives the feed in normal destruction. The
// three models are children of the feed and go with it.
CommunityFeed::CommunityFeed(CommunityProvider *session)
    : QObject(session),
      m_session(session),
      m_syncFlight(CommunityCalls::staleAfterMs),
      m_circleModel(newCommunityCircleModel(this)),
      m_postModel(newCommunityPostModel(this)),
      m_memberModel(newCommunityUserModel(this))
{
}

void CommunityFeed::clear()
{
    // A fetchFeed() still waiting sees another number when it resumes and drops its posts, so they
    // cannot reappear after the clear.
    ++m_feedGeneration;
    m_myRole = UserRole::Member;
    m_circles.clear();
    m_selectedCircle.reset();
    m_posts.clear();
    m_members.clear();
    m_feedOffsets.clear();
    m_feedExhausted.clear();
    m_isLoadingMore = false;
    // The next sync must run, not wait out the 300 s of the old account's, nor join its run (whose
    // results are dropped).
    m_syncFlight.forget();
    notify();
}

bool CommunityFeed::canSubmitPost() const
{
    // With no circle selected this is true for anyone signed in, but createPost() still needs a
    // selection and throws without one.
    return m_session->isSignedIn() && (!m_selectedCircle || !m_selectedCircle->isPrivate || m_selectedCircle->isMember);
}

// The role comes with the feed reply of the selected circle and is Member until that arrives. The
// owner flag comes with the circle itself, so an owner has the right straight away.
bool CommunityFeed::canCreateOfficialPost() const
{
    return m_session->isSignedIn() && m_selectedCircle && m_selectedCircle->isMember
        && (m_myRole == UserRole::Admin || m_selectedCircle->isOwner);
}

bool CommunityFeed::canComment() const
{
    return m_session->isSignedIn() && (!m_selectedCircle || m_selectedCircle->isMember || !m_selectedCircle->isPrivate);
}

bool CommunityFeed::hasMoreFeed() const
{
    // An empty table means that no page has been read yet, not that there is nothing to read.
    if (m_feedExhausted.isEmpty())
        return true;
    // One circle with pages left is enough: with A exhausted and B not, the combined feed can
    // still grow.
    for (bool exhausted : m_feedExhausted)
        if (!exhausted)
            return true;
    return false;
}

int CommunityFeed::joinedCircleCount() const
{
    return int(std::count_if(m_circles.cbegin(), m_circles.cend(), [](const CommunityCircle &c) { return c.isMember; }));
}

QString CommunityFeed::circleName(const QString &id) const
{
    for (const CommunityCircle &circle : m_circles)
        if (circle.id == id)
            return circle.name;
    // The selection is a copy and is asked last, for the case where its circle is not in the list.
    // An unknown id gives an empty name.
    if (m_selectedCircle && m_selectedCircle->id == id)
        return m_selectedCircle->name;
    return QString();
}

QString CommunityFeed::selectedIdOrFail() const
{
    if (!m_selectedCircle)
        throw CommunityException(AppMessages::instance().text(QStringLiteral("community_choose_first")));
    return m_selectedCircle->id;
}

// Tries the id the caller gave, then the one recorded in the shown post, then the selection. The
// middle step serves the combined feed, where nothing is selected. With none of the three it
// throws, so callers resolve the id before they change or send anything.
QString CommunityFeed::communityIdFor(const QString &postId, const std::optional<QString> &given) const
{
    if (given && !given->isEmpty())
        return *given;
    for (const CommunityPost &post : m_posts)
        if (post.id == postId && !post.communityId.isEmpty())
            return post.communityId;
    return selectedIdOrFail();
}

// The models receive their rows before changed() goes out, so a listener finds lists and
// properties in agreement. Changes to m_circles, m_posts or m_members stay invisible to views
// until this runs.
void CommunityFeed::notify()
{
    m_circleModel->setRows(m_circles);
    m_postModel->setRows(m_posts);
    m_memberModel->setRows(m_members);
    emit changed();
}

QCoro::Task<> CommunityFeed::syncLiveCommunities(bool force)
{
    // Going through the flight is what lets clear() forget a run and endDroppedSync() ask whether
    // one is active. Calling runSync() directly would bypass both.
    SingleFlight<>::Work work = [this] { return runSync(); };
    co_await m_syncFlight.run(std::move(work), force);
}

QCoro::Task<bool> CommunityFeed::runSync()
{
    QPointer<CommunityFeed> self(this);
    // Takes a new session generation. If the session moves on during a wait, isCurrent(g) turns
    // false and this run must leave the data alone.
    const int g = m_session->startSyncGeneration();
    m_isSyncing = true;
    m_session->setError(std::nullopt);
    notify();
    const std::shared_ptr<CommunityService> service = m_session->service();
    std::optional<QString> failure;
    try {
        // Signed out, this stays an empty object, so no profile is found below and showProfile()
        // receives null.
        OJson me = OJson::object();
        if (m_session->isSignedIn())
            me = co_await service->call(QStringLiteral("social_me"));
        const QList<OJson> rows = co_await CommunityCalls::readWholeList(service, QStringLiteral("list"), OJson::object());
        if (!self)
            co_return false; // the feed went with its session: no member of it is read any more
        if (!m_session->isCurrent(g))
            co_return endDroppedSync();
        // Parsed into a local list, so a malformed row throws while m_circles is still intact.
        QList<CommunityCircle> circles;
        circles.reserve(rows.size());
        for (const OJson &row : rows)
            circles.append(CommunityCircle::fromJson(row));
        const OJson *profile = Json::member(me, "profile");
        m_session->people()->showProfile(profile && !profile->is_null() ? profile : nullptr);
        // The selection is remembered by id and taken again from the new rows, which refreshes its
        // name, membership and counts. If the circle is no longer listed, nothing stays selected
        // and the combined feed is read.
        const std::optional<QString> selectedId =
            m_selectedCircle ? std::optional<QString>(m_selectedCircle->id) : std::nullopt;
        m_circles = std::move(circles);
        m_selectedCircle.reset();
        for (const CommunityCircle &circle : m_circles) {
            if (selectedId && circle.id == *selectedId) {
                m_selectedCircle = circle;
                break;
            }
        }
        if (!m_circles.isEmpty()) {
            // fetchFeed() reports request and format failures through the session's error and does
            // not throw them here, so `failure` covers the steps before it.
            co_await fetchFeed(false, true);
            if (!self)
                co_return false;
        } else {
            // fetchFeed() returns at once when there are no circles, so the old posts and paging
            // state have to be cleared here.
            m_posts.clear();
            m_feedOffsets.clear();
            m_feedExhausted.clear();
            m_myRole = UserRole::Member;
        }
    } catch (const std::exception &e) {
        failure = AppMessages::instance().failureText(e);
    }
    // Checked again because the exception path skips the check inside the try block. It must
    // precede any use of m_session, which is read through `this`.
    if (!self)
        co_return false;
    if (!m_session->isCurrent(g))
        co_return endDroppedSync();
    // The posts go but the circles stay, so the reader can still choose one. With no posts shown,
    // loadMoreFeed() does nothing until a fresh read succeeds.
    if (failure) {
        m_session->setError(failure);
        m_posts.clear();
    }
    m_isSyncing = false;
    notify();
    co_return !failure;
}

// A run dropped by a change of account leaves no one to end the progress it showed, unless a newer
// run has started.
bool CommunityFeed::endDroppedSync()
{
    // While another run is active the progress shown belongs to that run and must stay on.
    if (m_isSyncing && !m_syncFlight.running()) {
        m_isSyncing = false;
        notify();
    }
    return false;
}

// Reads one page from each source circle. (false, true) starts again at offset 0 and replaces the
// posts; (true, false) continues from the saved offsets and adds to them. Without `append` the
// read always starts over, whatever `refresh` says.
QCoro::Task<> CommunityFeed::fetchFeed(bool append, bool refresh)
{
    if (m_circles.isEmpty())
        co_return;
    QPointer<CommunityFeed> self(this);
    // Numbers this load. A later call raises the number, so of two overlapping loads only the
    // newer one may write, in whatever order the replies arrive.
    const int f = ++m_feedGeneration;
    const int g = m_session->generation();
    const bool continuing = append && !refresh;
    struct Source
    {
        QString id;
        QString name;
        int offset = 0;
    };
    QList<Source> sources;
    for (const CommunityCircle &circle : m_circles) {
        // A selection narrows the sources to that one circle; without one, the whole list is
        // asked.
        if (m_selectedCircle && circle.id != m_selectedCircle->id)
            continue;
        // When continuing, a circle whose last page was short is not asked again. If that removes
        // all the sources, the load ends below without a request.
        if (continuing && m_feedExhausted.value(circle.id, false))
            continue;
        sources.append({circle.id, circle.name, continuing ? m_feedOffsets.value(circle.id, 0) : 0});
    }
    if (sources.isEmpty())
        co_return;
    // Captured before the waits, so that the role is matched with the circle this load was started
    // for.
    const std::optional<QString> selectedId =
        m_selectedCircle ? std::optional<QString>(m_selectedCircle->id) : std::nullopt;
    // Posts added on the server between two reads shift the offsets, so a later page can repeat a
    // post already shown. The set starts with the shown posts when appending and grows as rows are
    // accepted, which also removes repeats within this load.
    QSet<QString> seen;
    if (append)
        for (const CommunityPost &post : m_posts)
            seen.insert(post.id);
    const std::shared_ptr<CommunityService> service = m_session->service();

    // Offsets and exhaustion are gathered here and written only when the load is still current: a
    // dropped load (a refresh started meanwhile) must not move them past what the feed shows.
    QHash<QString, int> offsets;
    QHash<QString, bool> exhausted;
    UserRole role = UserRole::Member;
    QList<CommunityPost> received;
    std::optional<QString> failure;
    try {
        QList<OJson> rows;
        // QCoro tasks start when they are created, so the requests of one batch run side by side
        // and the next batch waits for them. feedBatch therefore limits how many are open at once.
        for (qsizetype first = 0; first < sources.size(); first += feedBatch) {
            std::vector<QCoro::Task<OJson>> requests;
            const qsizetype end = std::min<qsizetype>(first + feedBatch, sources.size());
            for (qsizetype i = first; i < end; ++i)
                requests.push_back(service->call(QStringLiteral("feed"), OJson{{"community_id", CommunityCalls::arg(sources[i].id)},
                                                                              {"offset", sources[i].offset}}));
            for (qsizetype i = first; i < end; ++i) {
                const Source &source = sources[i];
                // Awaited in source order, so the rows keep the order of m_circles even if a later
                // request answers first.
                const OJson data = co_await std::move(requests[std::size_t(i - first)]);
                const OJson *items = Json::member(data, "items");
                // A missing or null list counts as an empty page. Any other type fails the whole
                // load, and nothing from the batches already read is kept.
                if (items && !items->is_null() && !items->is_array())
                    throw CommunityFormatError(QStringLiteral("community reply: \"items\" is not a list"));
                const qsizetype count = items && items->is_array() ? qsizetype(items->size()) : 0;
                if (count > 0) {
                    for (const OJson &item : *items) {
                        if (!item.is_object())
                            throw CommunityFormatError(QStringLiteral("community reply: an item is not an object"));
                        const OJson *id = Json::member(item, "id");
                        const std::optional<QString> postId = id ? Json::stringOf(*id) : std::nullopt;
                        if (postId && seen.contains(*postId))
                            continue;
                        // The post is stamped with the circle it was asked from, because in the
                        // combined feed communityIdFor() depends on that id for later actions.
                        OJson row = item;
                        row["community_id"] = CommunityCalls::arg(source.id);
                        row["community_name"] = CommunityCalls::arg(source.name);
                        rows.append(std::move(row));
                        if (postId)
                            seen.insert(*postId);
                    }
                }
                // Counts the rows received, including skipped repeats, since the server counts
                // them too. From offset 20, a page of 20 gives 40 and not exhausted; a page of 7
                // gives 27 and exhausted.
                offsets.insert(source.id, source.offset + int(count));
                exhausted.insert(source.id, count < CommunityCalls::pageSize);
                if (selectedId && source.id == *selectedId)
                    role = CommunityRole::fromJson(Json::member(data, "my_role"));
            }
        }
        // Still inside the try block, so a row that cannot be read as a post is handled like a
        // failed request.
        for (const OJson &row : rows)
            received.append(CommunityPost::fromJson(row));
    } catch (const std::exception &e) {
        failure = AppMessages::instance().failureText(e);
    }
    // `self` must come first, as the other two tests read members. A dropped load also keeps quiet
    // about its failure, which would otherwise show up over newer data.
    if (!self || m_feedGeneration != f || !m_session->isCurrent(g))
        co_return;
    if (failure) {
        // A failed append keeps the posts and offsets, so asking for more again requests the same
        // page.
        if (!append) {
            m_posts.clear();
            m_feedOffsets.clear();
            m_feedExhausted.clear();
        }
        m_session->setError(failure);
        notify();
        co_return;
    }
    // A role is only meaningful for one circle, so the combined feed falls back to Member.
    m_myRole = selectedId ? role : UserRole::Member;
    // Merging keeps the entries of circles that were skipped as exhausted. A fresh read replaces
    // the tables instead, which also removes circles that are no longer sources.
    if (continuing) {
        m_feedOffsets.insert(offsets);
        m_feedExhausted.insert(exhausted);
    } else {
        m_feedOffsets = offsets;
        m_feedExhausted = exhausted;
    }
    if (append)
        m_posts += received;
    else
        m_posts = received;
    m_session->setError(std::nullopt);
    notify();
}

QCoro::Task<> CommunityFeed::loadMoreFeed()
{
    // The flag keeps repeated scroll requests from overlapping. An empty feed is refused too,
    // since there is no first page to continue from.
    if (m_isLoadingMore || m_circles.isEmpty() || m_posts.isEmpty() || !hasMoreFeed())
        co_return;
    m_isLoadingMore = true;
    notify();
    QPointer<CommunityFeed> self(this);
    co_await fetchFeed(true, false); // reports its failures through `error`
    if (!self)
        co_return;
    // Runs for a dropped or failed load as well, because fetchFeed() returns normally in both
    // cases; otherwise loading more would stay blocked.
    m_isLoadingMore = false;
    notify();
}

QCoro::Task<> CommunityFeed::selectCircle(QString id)
{
    // Choosing the same circle again does nothing unless an error is showing; then it works as a
    // retry.
    if (m_selectedCircle && m_selectedCircle->id == id && !m_session->error())
        co_return;
    // A private circle can be opened only by its members. An id that is not in the list ends in
    // the same message.
    const auto found = std::find_if(m_circles.cbegin(), m_circles.cend(), [&id](const CommunityCircle &circle) {
        return circle.id == id && (circle.isMember || !circle.isPrivate);
    });
    if (found == m_circles.cend())
        throw CommunityException(AppMessages::instance().text(QStringLiteral("community_join_first")));
    // Copied now, because the iterator may no longer be valid after the wait, when m_circles can
    // have been replaced.
    const bool isMember = found->isMember;
    m_selectedCircle = *found;
    // Cleared before the read, so the previous circle's posts and role are not shown under the new
    // name while it loads.
    m_posts.clear();
    m_myRole = UserRole::Member;
    notify();
    QPointer<CommunityFeed> self(this);
    co_await fetchFeed(false, true);
    if (self && isMember)
        co_await fetchMembers();
}

QCoro::Task<> CommunityFeed::showAllCommunities()
{
    if (!m_selectedCircle)
        co_return;
    // With the selection gone, fetchFeed() takes all circles in the list as its sources.
    m_selectedCircle.reset();
    m_posts.clear();
    m_myRole = UserRole::Member;
    notify();
    co_await fetchFeed(false, true);
}

QCoro::Task<> CommunityFeed::fetchMembers()
{
    // Fixed at the start and compared after the wait, so the members of one circle are never
    // listed under another that was chosen meanwhile.
    const QString id = selectedIdOrFail();
    QPointer<CommunityFeed> self(this);
    const int g = m_session->generation();
    const OJson args = OJson{{"community_id", CommunityCalls::arg(id)}};
    const QList<OJson> rows = co_await CommunityCalls::readWholeList(m_session->service(), QStringLiteral("members"), args);
    if (!self || !m_session->isCurrent(g) || selectedCircleId() != id)
        co_return;
    // Gathered into a set after the wait, so it reflects the friends as they are now and each row
    // needs just one lookup.
    QSet<QString> friendIds;
    for (const CommunityUser &user : m_session->people()->friends())
        friendIds.insert(user.id);
    QList<CommunityUser> members;
    members.reserve(rows.size());
    for (const OJson &row : rows) {
        // A row without a readable id is simply not marked as a friend.
        const OJson *memberId = Json::member(row, "id");
        const std::optional<QString> text = memberId ? Json::stringOf(*memberId) : std::nullopt;
        members.append(CommunityUser::fromMemberRow(row, text && friendIds.contains(*text)));
    }
    m_members = std::move(members);
    notify();
}

// Hands the comments to the caller and keeps none in the feed, so neither notify() nor a
// generation check is needed.
QCoro::Task<QList<CommunityComment>> CommunityFeed::fetchComments(QString postId, std::optional<QString> communityId)
{
    const QString id = communityIdFor(postId, communityId);
    QPointer<CommunityFeed> self(this);
    const OJson args = OJson{{"community_id", CommunityCalls::arg(id)}, {"post_id", CommunityCalls::arg(postId)}};
    const QList<OJson> rows = co_await CommunityCalls::readWholeList(
        m_session->service(), QStringLiteral("comments"), args);
    // Read after the wait, so it follows the selection and role at that moment; if the feed is
    // gone it is false and no member is touched.
    const bool canModerate = self && canCreateOfficialPost();
    QList<CommunityComment> comments;
    comments.reserve(rows.size());
    for (const OJson &row : rows)
        comments.append(CommunityComment::fromJson(row, canModerate));
    co_return comments;
}

QCoro::Task<bool> CommunityFeed::createPost(QString category, QString body, std::optional<OJson> passage,
                                                std::optional<QString> cardPath, bool isPinned)
{
    if (!canSubmitPost())
        throw CommunityException(AppMessages::instance().text(QStringLiteral("community_sign_in_to_post")));
    // Decided once before the request, so the flags sent and the value returned agree even if the
    // role changes during the wait. True means that the post was sent as already approved.
    const bool official = canCreateOfficialPost();
    OJson args = OJson{{"community_id", CommunityCalls::arg(selectedIdOrFail())}, {"body", CommunityCalls::arg(body.trimmed())}};
    if (passage)
        args["passage"] = *passage;
    args["category"] = CommunityCalls::arg(category);
    // A pin asked for by someone without the official right is sent as false, not refused.
    args["is_pinned"] = isPinned && official;
    args["is_approved"] = official;
    if (cardPath)
        args["card_path"] = CommunityCalls::arg(*cardPath);
    QPointer<CommunityFeed> self(this);
    const std::shared_ptr<CommunityService> service = m_session->service();
    co_await service->call(QStringLiteral("post"), std::move(args));
    // The post is not inserted locally; the feed is read again from the start to show what the
    // server holds.
    if (self)
        co_await fetchFeed(false, true);
    co_return official;
}

QCoro::Task<QString> CommunityFeed::uploadCard(QByteArray png)
{
    if (!canCreateOfficialPost())
        throw CommunityException(AppMessages::instance().text(QStringLiteral("community_cards_admins_only")));
    const std::shared_ptr<CommunityService> service = m_session->service();
    // JSON has no binary type, so the image travels as Base64 text.
    const OJson args = OJson{{"community_id", CommunityCalls::arg(selectedIdOrFail())}, {"png", png.toBase64().toStdString()}};
    const OJson data = co_await service->call(
        QStringLiteral("card_upload"),
        args);
    co_return CommunityCalls::requiredReplyText(data, "path");
}

// Works out the post after a tap without touching the feed. With love 3 and amen 1 and love as the
// reader's own, tapping amen gives love 2 and amen 2; tapping love instead gives love 2 and no own
// reaction.
CommunityPost CommunityFeed::postAfterReaction(const CommunityPost &post, const QString &kind)
{
    const std::optional<QString> old = post.myReaction;
    // Tapping the reaction already given takes it back; another kind replaces it, as a reader has
    // at most one.
    const std::optional<QString> next = old == kind ? std::nullopt : std::optional<QString>(kind);
    QMap<QString, qint64> counts = post.reactions;
    if (old && old != next) {
        // A count that would reach zero is removed, so the map holds no kind that nobody uses.
        if (counts.value(*old) <= 1)
            counts.remove(*old);
        else
            counts[*old] -= 1;
    }
    if (next && next != old)
        counts[*next] = counts.value(*next) + 1;
    CommunityPost updated = post;
    updated.myReaction = next;
    updated.reactions = counts;
    // The older separate counts and flags are derived from the same map, so they cannot disagree
    // with it. A missing kind reads as 0.
    updated.likesCount = counts.value(QStringLiteral("love"));
    updated.amenCount = counts.value(QStringLiteral("amen"));
    updated.isLiked = next == QStringLiteral("love");
    updated.isAmened = next == QStringLiteral("amen");
    return updated;
}

QCoro::Task<> CommunityFeed::reactToPost(QString postId, QString kind)
{
    const auto found = std::find_if(m_posts.begin(), m_posts.end(), [&postId](const CommunityPost &p) { return p.id == postId; });
    if (found == m_posts.end())
        co_return;
    // A copy, not a reference: the undo step needs the old state after the list entry has been
    // overwritten.
    const CommunityPost previous = *found;
    const CommunityPost updated = postAfterReaction(previous, kind);
    if (updated.myReaction == previous.myReaction)
        co_return;
    // Resolved before the entry is changed, because selectedIdOrFail() can throw and would leave a
    // reaction shown that was never sent.
    const QString communityId = !previous.communityId.isEmpty() ? previous.communityId : selectedIdOrFail();
    *found = updated;
    m_session->setError(std::nullopt);
    notify();
    // A null kind tells the server to take the reaction back.
    const OJson args = OJson{{"community_id", CommunityCalls::arg(communityId)},
                           {"post_id", CommunityCalls::arg(postId)},
                           {"kind", updated.myReaction ? OJson(CommunityCalls::arg(*updated.myReaction)) : OJson()}};
    // Looks for a post equal to the changed one in full, not just by id. If a refresh or another
    // tap has altered it meanwhile, the newer state stays.
    std::function<void()> undo = [this, previous, updated] {
        for (CommunityPost &post : m_posts) {
            if (post == updated) {
                post = previous;
                break;
            }
        }
        notify();
    };
    co_await CommunityCalls::optimisticCall(this, m_session->service(), QStringLiteral("react"), args, std::move(undo));
}

QCoro::Task<> CommunityFeed::toggleLike(QString postId)
{
    co_await reactToPost(std::move(postId), QStringLiteral("love"));
}

// Turns a failure into the session's error and returns false, so callers need no try block.
// Success clears an earlier error. changeComments() differs: it lets the exception through.
QCoro::Task<bool> CommunityFeed::action(QString op, OJson args)
{
    QPointer<CommunityFeed> self(this);
    const std::shared_ptr<CommunityService> service = m_session->service();
    std::optional<QString> failure;
    try {
        co_await service->call(std::move(op), std::move(args));
    } catch (const std::exception &e) {
        failure = AppMessages::instance().failureText(e);
    }
    // The result of the request is still reported when the feed has gone; only the error display
    // is skipped.
    if (!self)
        co_return !failure;
    m_session->setError(failure);
    notify();
    co_return !failure;
}

QCoro::Task<bool> CommunityFeed::deletePost(QString postId)
{
    const QString communityId = communityIdFor(postId);
    QPointer<CommunityFeed> self(this);
    const OJson args = OJson{{"community_id", CommunityCalls::arg(communityId)}, {"post_id", CommunityCalls::arg(postId)}};
    const bool ok = co_await action(QStringLiteral("delete_post"),
                                    args);
    // The post leaves the list only once the server has agreed, so no undo is needed.
    if (ok && self) {
        m_posts.removeIf([&postId](const CommunityPost &post) { return post.id == postId; });
        notify();
    }
    co_return ok;
}

QCoro::Task<bool> CommunityFeed::reportPost(QString postId, QString reason)
{
    const OJson args = OJson{{"community_id", CommunityCalls::arg(selectedIdOrFail())},
                           {"post_id", CommunityCalls::arg(postId)},
                           {"reason", CommunityCalls::arg(reason)}};
    co_return co_await action(QStringLiteral("report"), args);
}

QCoro::Task<bool> CommunityFeed::blockUser(QString userId)
{
    QPointer<CommunityFeed> self(this);
    const OJson args = OJson{{"user_id", CommunityCalls::arg(userId)}};
    const bool ok = co_await action(QStringLiteral("block"), args);
    // The feed is read again so that the server decides which posts remain after the block. `self`
    // is tested anew before the second step because the first one waits.
    if (ok && self)
        co_await fetchFeed();
    if (ok && self)
        co_await m_session->people()->refreshSocial();
    co_return ok;
}

void CommunityFeed::adjustCommentCount(const QString &postId, int change)
{
    for (CommunityPost &post : m_posts) {
        if (post.id == postId) {
            // Kept between 0 and 999,999, so removing a comment from a post that shows 0 leaves 0.
            // The caller has to notify().
            post.commentsCount = CommunityCalls::clampedCount(post.commentsCount + change);
            return;
        }
    }
}

// Waits for the reply before touching the count, so a failed request leaves the shown number alone
// and its exception reaches the caller.
QCoro::Task<> CommunityFeed::changeComments(QString op, OJson args, QString postId, int countChange)
{
    QPointer<CommunityFeed> self(this);
    const std::shared_ptr<CommunityService> service = m_session->service();
    co_await service->call(std::move(op), std::move(args));
    if (!self)
        co_return;
    if (countChange != 0)
        adjustCommentCount(postId, countChange);
    m_session->setError(std::nullopt);
    notify();
}

QCoro::Task<bool> CommunityFeed::addComment(QString postId, QString body, std::optional<QString> communityId)
{
    if (!canComment())
        throw CommunityException(AppMessages::instance().text(QStringLiteral("community_comments_restricted")));
    const QString id = communityIdFor(postId, communityId);
    const OJson args = OJson{{"community_id", CommunityCalls::arg(id)},
                           {"post_id", CommunityCalls::arg(postId)},
                           {"body", CommunityCalls::arg(body.trimmed())}};
    // The count goes up by one locally; the comment itself appears when fetchComments() is called
    // again.
    co_await changeComments(QStringLiteral("comment"), args, postId, +1);
    co_return true;
}

QCoro::Task<> CommunityFeed::editComment(QString commentId, QString postId, QString body, std::optional<QString> communityId)
{
    if (!canComment())
        throw CommunityException(AppMessages::instance().text(QStringLiteral("community_cannot_edit_comments")));
    const QString id = communityIdFor(postId, communityId);
    const OJson args = OJson{{"community_id", CommunityCalls::arg(id)},
                           {"post_id", CommunityCalls::arg(postId)},
                           {"comment_id", CommunityCalls::arg(commentId)},
                           {"body", CommunityCalls::arg(body.trimmed())}};
    // An edit leaves the number of comments as it is, hence 0.
    co_await changeComments(QStringLiteral("edit_comment"), args, postId, 0);
}

QCoro::Task<bool> CommunityFeed::deleteComment(QString commentId, QString postId, std::optional<QString> communityId)
{
    const QString id = communityIdFor(postId, communityId);
    const OJson args = OJson{{"community_id", CommunityCalls::arg(id)}, {"comment_id", CommunityCalls::arg(commentId)}};
    // The post's id is not sent; it serves to find the community and to lower that post's count.
    co_await changeComments(QStringLiteral("delete_comment"), args, postId, -1);
    co_return true;
}

void CommunityFeed::setMembership(const QString &id, bool isMember, int countChange)
{
    // Only a decrease is clamped, so leaving a circle that shows 0 members does not give -1.
    const auto changed = [&](const CommunityCircle &circle) {
        const qint64 count = circle.memberCount + countChange;
        return circle.copyWith({.isMember = isMember, .memberCount = countChange < 0 ? CommunityCalls::clampedCount(count) : count});
    };
    for (CommunityCircle &circle : m_circles)
        if (circle.id == id)
            circle = changed(circle);
    // The selection is a separate copy; without this step the permission checks would go on using
    // the old membership.
    if (m_selectedCircle && m_selectedCircle->id == id)
        m_selectedCircle = changed(*m_selectedCircle);
}

QCoro::Task<bool> CommunityFeed::joinCircle(QString id)
{
    // Shown before the server answers. The undo step below applies the exact opposite, so the flag
    // and the count must change together.
    setMembership(id, true, +1);
    notify();
    const OJson args = OJson{{"community_id", CommunityCalls::arg(id)}};
    std::function<void()> undo = [this, id] {
        setMembership(id, false, -1);
        notify();
    };
    // The result is false when the feed was destroyed during the call, so fetchFeed() is not
    // started on a dead object. The discarded task keeps running by itself.
    if (co_await CommunityCalls::optimisticCall(this, m_session->service(), QStringLiteral("join"), args, std::move(undo)))
        fetchFeed(); // not waited for
    co_return true;
}

QCoro::Task<> CommunityFeed::leaveCircle(QString id)
{
    setMembership(id, false, -1);
    // The member list belongs to a circle the reader is leaving, so it goes at once with the
    // membership.
    m_members.clear();
    notify();
    const OJson args = OJson{{"community_id", CommunityCalls::arg(id)}};
    std::function<void()> undo = [this, id] {
        setMembership(id, true, +1);
        notify();
    };
    if (co_await CommunityCalls::optimisticCall(this, m_session->service(), QStringLiteral("leave"), args, std::move(undo)))
        fetchFeed(); // not waited for
}

QCoro::Task<bool> CommunityFeed::createCircle(QString name, QString description, std::optional<QString> avatar, bool isPrivate)
{
    OJson args = OJson{{"name", CommunityCalls::arg(name.trimmed())}, {"description", CommunityCalls::arg(description.trimmed())}};
    // A blank picture is left out of the request altogether, unlike in updateCircle(), where blank
    // means removal.
    if (avatar && !avatar->trimmed().isEmpty())
        args["avatar_url"] = CommunityCalls::arg(avatar->trimmed());
    args["kind"] = "group";
    args["is_private"] = isPrivate;
    QPointer<CommunityFeed> self(this);
    const std::shared_ptr<CommunityService> service = m_session->service();
    const OJson data = co_await service->call(QStringLiteral("create"), std::move(args));
    if (!self)
        co_return true;
    // Must come before selectCircle(), which looks only in m_circles, and the new circle gets
    // there through this sync. It is forced because a recent sync would otherwise make it be
    // skipped.
    co_await syncLiveCommunities(true);
    const QString id = CommunityCalls::requiredReplyText(data, "id");
    if (self)
        co_await selectCircle(id);
    co_return true;
}

QCoro::Task<bool> CommunityFeed::updateCircle(QString id, QString name, QString description, std::optional<QString> avatar)
{
    // Trimmed once and used both for the request and for the local copies, so the two show the
    // same text.
    const QString trimmedName = name.trimmed();
    const QString trimmedDescription = description.trimmed();
    OJson args = OJson{{"community_id", CommunityCalls::arg(id)},
                       {"name", CommunityCalls::arg(trimmedName)},
                       {"description", CommunityCalls::arg(trimmedDescription)}};
    // The outer optional says whether the picture changes at all, the inner one what it becomes.
    // No avatar given leaves the old one, a blank one sets the inner value empty and removes it,
    // and other text replaces it.
    std::optional<std::optional<QString>> newAvatar;
    if (avatar) {
        // An empty picture removes the old one, here and on the server.
        const QString trimmed = avatar->trimmed();
        args["avatar_url"] = CommunityCalls::arg(trimmed);
        newAvatar = trimmed.isEmpty() ? std::nullopt : std::optional<QString>(trimmed);
    }
    QPointer<CommunityFeed> self(this);
    const std::shared_ptr<CommunityService> service = m_session->service();
    co_await service->call(QStringLiteral("edit_community"), std::move(args));
    if (!self)
        co_return true;
    const CommunityCircle::Changes changes{.name = trimmedName, .description = trimmedDescription, .avatarUrl = newAvatar};
    for (CommunityCircle &circle : m_circles)
        if (circle.id == id)
            circle = circle.copyWith(changes);
    // List entry and selected copy get the same changes; otherwise the open circle would keep its
    // old name until the next sync.
    if (m_selectedCircle && m_selectedCircle->id == id)
        m_selectedCircle = m_selectedCircle->copyWith(changes);
    notify();
    co_return true;
}

QCoro::Task<bool> CommunityFeed::deleteCircle(QString id)
{
    QPointer<CommunityFeed> self(this);
    const std::shared_ptr<CommunityService> service = m_session->service();
    const OJson args = OJson{{"community_id", CommunityCalls::arg(id)}};
    co_await service->call(QStringLiteral("delete_community"), args);
    if (!self)
        co_return true;
    m_circles.removeIf([&id](const CommunityCircle &circle) { return circle.id == id; });
    // If the open circle was deleted, the first one left takes its place, and the read below then
    // covers just that circle. With A and B listed and A open, deleting A opens B. Deleting a
    // circle that is not open leaves the selection alone.
    if (m_selectedCircle && m_selectedCircle->id == id) {
        if (m_circles.isEmpty())
            m_selectedCircle.reset();
        else
            m_selectedCircle = m_circles.first();
    }
    notify();
    // The combined feed of the communities left is read again; only with none left is it empty.
    if (m_circles.isEmpty()) {
        m_posts.clear();
        notify();
    } else {
        co_await fetchFeed(false, true);
    }
    co_return true;
}

QCoro::Task<bool> CommunityFeed::joinByInviteCode(QString code)
{
    QPointer<CommunityFeed> self(this);
    const std::shared_ptr<CommunityService> service = m_session->service();
    const OJson args = OJson{{"code", CommunityCalls::arg(code.trimmed())}};
    // The circle is unknown until the reply names it, so unlike joinCircle() nothing can be shown
    // in advance.
    const OJson data = co_await service->call(QStringLiteral("join"), args);
    if (!self)
        co_return true;
    // Brings the joined circle into m_circles with its membership, which selectCircle() needs in
    // order to find and open it.
    co_await syncLiveCommunities(true);
    const QString id = CommunityCalls::requiredReplyText(data, "id");
    if (self)
        co_await selectCircle(id);
    co_return true;
}

QCoro::Task<std::optional<QString>> CommunityFeed::generateInviteCode(QString id)
{
    const std::shared_ptr<CommunityService> service = m_session->service();
    const OJson args = OJson{{"community_id", CommunityCalls::arg(id)}};
    const OJson data = co_await service->call(QStringLiteral("invite"), args);
    const OJson *code = Json::member(data, "code");
    // A reply without a readable code gives an empty optional; only a failed request throws.
    co_return code ? Json::stringOf(*code) : std::nullopt;
}

QCoro::Task<> CommunityFeed::addMember(QString userId, QString communityId)
{
    QPointer<CommunityFeed> self(this);
    const std::shared_ptr<CommunityService> service = m_session->service();
    const OJson args = OJson{{"community_id", CommunityCalls::arg(communityId)}, {"user_id", CommunityCalls::arg(userId)}};
    co_await service->call(QStringLiteral("add_member"),
                           args);
    // Forced, so that a sync made within the last 300 s does not stop the new member count from
    // being read.
    if (self)
        co_await syncLiveCommunities(true);
}

QCoro::Task<> CommunityFeed::assignRole(QString userId, UserRole role)
{
    // Throws before any request when no circle is selected.
    const QString id = selectedIdOrFail();
    QPointer<CommunityFeed> self(this);
    const std::shared_ptr<CommunityService> service = m_session->service();
    const OJson args = OJson{{"community_id", CommunityCalls::arg(id)},
                           {"user_id", CommunityCalls::arg(userId)},
                           {"role", CommunityCalls::arg(CommunityRole::name(role))}};
    co_await service->call(QStringLiteral("set_member_role"), args);
    // Shows the new role in the member list first. The feed read after it also fetches the
    // reader's own role again, in case that was the one changed.
    if (self)
        co_await fetchMembers();
    if (self)
        co_await fetchFeed();
}

void CommunityFeed::startSync(bool force)
{
    // Callers that cannot await use these start functions; startLoad() logs whatever still throws,
    // so no exception is lost in a discarded task.
    CommunityCalls::startLoad(syncLiveCommunities(force));
}

void CommunityFeed::startLoadMoreFeed()
{
    CommunityCalls::startLoad(loadMoreFeed());
}

void CommunityFeed::startShowAllCommunities()
{
    CommunityCalls::startLoad(showAllCommunities());
}
