/*
 * Bottom messages wait in m_queue and move one at a time into m_current, while top notices stand
 * side by side in m_notices. showNext starts a message and scheduleExpiry sets the one timer to
 * the nearest end among both kinds. When it fires, expireDue removes what is over, then either
 * hideCurrent brings up the next message or the timer is set again. Apart from this, the host
 * remembers items to keep clear of and works out the bottom margin from their positions.
 */
#include "widgets/common/MessageHost.h"

#include "l10n/AppMessages.h"
#include "platform/Clock.h"

#include <QJSEngine>
#include <QQuickItem>
#include <algorithm>
#include <limits>

MessageHost &MessageHost::instance()
{
    static MessageHost host;
    return host;
}

MessageHost *MessageHost::create(QQmlEngine *, QJSEngine *)
{
    // The instance is a function-local static, so a QML engine must not take ownership and delete
    // it.
    QJSEngine::setObjectOwnership(&instance(), QJSEngine::CppOwnership);
    return &instance();
}

MessageHost::MessageHost()
    : m_notices({{"noticeId", &TopNotice::id},
                 {"text", [](const TopNotice &notice) { return AppMessages::instance().text(notice.textKey); }}})
{
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &MessageHost::expireDue);
    connect(&AppMessages::instance(), &AppMessages::changed, this, [this] {
        // Plain text reads the same in every language, so only a message with a key is announced
        // again.
        if (m_current && !m_current->key.isEmpty())
            emit currentChanged();
    });
}

QString MessageHost::textOf(const Message &message)
{
    return message.key.isEmpty() ? message.text : AppMessages::instance().text(message.key, message.params);
}

QVariantMap MessageHost::current() const
{
    if (!m_current)
        return {};
    return {{"id", m_current->id}, {"text", textOf(*m_current)}, {"kind", int(m_current->kind)},
            {"durationMs", m_current->durationMs}};
}

void MessageHost::showSnackBar(const QString &text, int durationMs, Kind kind)
{
    // The end stays 0 while the message waits; showNext sets it, so time spent in the queue does
    // not shorten the display.
    enqueue({m_nextId++, text, kind, durationMs, 0, {}, {}});
}

void MessageHost::showNotice(const QString &key, const QList<std::pair<QString, QString>> &params, int durationMs,
                             Kind kind)
{
    enqueue({m_nextId++, QString(), kind, durationMs, 0, key, params});
}

void MessageHost::enqueue(const Message &message)
{
    m_queue.append(message);
    if (!m_current)
        showNext();
    else
        emit currentChanged();
}

void MessageHost::clearSnackBars()
{
    // The queue must be emptied first: hideCurrent calls showNext, which would otherwise bring up
    // the next waiting message.
    m_queue.clear();
    if (m_current)
        hideCurrent();
    else
        emit currentChanged();
}

void MessageHost::hideCurrent()
{
    if (!m_current)
        return;
    // The id is copied because reset destroys the message it belongs to.
    const int id = m_current->id;
    m_current.reset();
    emit dismissed(id);
    showNext();
}

void MessageHost::showNext()
{
    if (!m_queue.isEmpty()) {
        m_current = m_queue.takeFirst();
        m_current->endsAtMs = Clock::nowMs() + m_current->durationMs;
    }
    // Runs with an empty queue too: notices may still need the timer, and views must learn that
    // nothing is shown.
    scheduleExpiry();
    emit currentChanged();
}

void MessageHost::showTopTransientMessage()
{
    QList<TopNotice> notices = m_notices.rows();
    notices.append({m_nextId++, QStringLiteral("version_switch_to_update"), Clock::nowMs() + noticeDurationMs});
    m_notices.setRows(std::move(notices));
    scheduleExpiry();
}

void MessageHost::expireDue()
{
    const qint64 now = Clock::nowMs();
    QList<TopNotice> notices = m_notices.rows();
    if (notices.removeIf([now](const TopNotice &notice) { return notice.endsAtMs <= now; }) > 0)
        m_notices.setRows(std::move(notices));
    // At most one bottom message leaves per call. Its successor's duration starts now, so a late
    // wake-up does not use up the waiting ones.
    if (m_current && m_current->endsAtMs <= now)
        hideCurrent(); // shows the next one and schedules
    else
        scheduleExpiry();
}

void MessageHost::scheduleExpiry()
{
    std::optional<qint64> nearest;
    if (m_current)
        nearest = m_current->endsAtMs;
    for (const TopNotice &notice : m_notices.rows())
        nearest = std::min(nearest.value_or(notice.endsAtMs), notice.endsAtMs);
    if (!nearest) {
        m_timer.stop();
        return;
    }
    // An end already past gives 0, so the timer fires as soon as the event loop runs; the upper
    // bound keeps the 64-bit difference within int.
    m_timer.start(int(std::clamp<qint64>(*nearest - Clock::nowMs(), 0, std::numeric_limits<int>::max())));
}

void MessageHost::keepClearOf(QQuickItem *item)
{
    m_keptClear.removeAll(nullptr);
    // Registering an item twice would connect its signals twice and count each move double.
    if (!item || m_keptClear.contains(item))
        return;
    m_keptClear.append(item);
    const auto moved = [this] {
        ++m_clearRevision;
        emit clearRevisionChanged();
    };
    connect(item, &QQuickItem::visibleChanged, this, moved);
    connect(item, &QQuickItem::yChanged, this, moved);
    connect(item, &QQuickItem::heightChanged, this, moved);
    connect(item, &QObject::destroyed, this, moved);
    moved();
}

qreal MessageHost::bottomMargin(QQuickItem *layer, qreal inset) const
{
    qreal margin = inset;
    if (!layer || !layer->window())
        return margin;
    const qreal height = layer->height();
    for (const QPointer<QQuickItem> &item : m_keptClear) {
        if (!item || !item->isVisible() || item->window() != layer->window())
            continue;
        // In a layer 800 high with inset 16, an item whose top is at 700 gives 800 - 700 + 16 =
        // 116; one at 300 lies in the upper half and is ignored.
        const qreal top = item->mapToItem(layer, QPointF(0, 0)).y();
        if (top >= height / 2 && top < height) // at the window's foot, not scrolled out of it
            margin = std::max(margin, height - top + inset);
    }
    return margin;
}

void MessageHost::resetForTests()
{
    m_queue.clear();
    m_current.reset();
    m_notices.resetRows({});
    m_timer.stop();
    emit currentChanged();
}

void AppFeedback::show(MessageHost::Kind kind, const QString &message)
{
    MessageHost &host = MessageHost::instance();
    // Clearing first leaves nothing shown, so the new message starts at once instead of queuing.
    host.clearSnackBars();
    host.showSnackBar(message, MessageHost::feedbackDurationMs, kind);
}
