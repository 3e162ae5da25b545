#include "widgets/common/MessageHost.h"

#include "l10n/AppMessages.h"

#include <QJSEngine>

MessageHost &MessageHost::instance()
{
    static MessageHost host;
    return host;
}

MessageHost *MessageHost::create(QQmlEngine *, QJSEngine *)
{
    QJSEngine::setObjectOwnership(&instance(), QJSEngine::CppOwnership);
    return &instance();
}

MessageHost::MessageHost()
{
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &MessageHost::hideCurrent);
    connect(&AppMessages::instance(), &AppMessages::changed, this, [this] {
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

QVariantList MessageHost::notices() const
{
    QVariantList list;
    for (const Message &notice : m_notices)
        list.append(QVariantMap{{"id", notice.id}, {"text", notice.text}});
    return list;
}

void MessageHost::showSnackBar(const QString &text, int durationMs, Kind kind)
{
    enqueue({m_nextId++, text, kind, durationMs, {}, {}});
}

void MessageHost::showNotice(const QString &key, const QList<std::pair<QString, QString>> &params, int durationMs,
                             Kind kind)
{
    enqueue({m_nextId++, QString(), kind, durationMs, key, params});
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
    const int id = m_current->id;
    m_current.reset();
    m_timer.stop();
    emit dismissed(id);
    showNext();
}

void MessageHost::showNext()
{
    if (!m_queue.isEmpty()) {
        m_current = m_queue.takeFirst();
        m_timer.start(m_current->durationMs);
    }
    emit currentChanged();
}

void MessageHost::showTopTransientMessage()
{
    const int id = m_nextId++;
    m_notices.append({id, switchVersionNotice, Info, noticeDurationMs});
    emit noticesChanged();
    // Removes exactly this notice after its 3 s.
    QTimer::singleShot(noticeDurationMs, this, [this, id] {
        m_notices.removeIf([id](const Message &notice) { return notice.id == id; });
        emit noticesChanged();
    });
}

void MessageHost::resetForTests()
{
    m_queue.clear();
    m_current.reset();
    m_timer.stop();
    m_notices.clear();
    emit currentChanged();
    emit noticesChanged();
}

void AppFeedback::show(MessageHost::Kind kind, const QString &message)
{
    MessageHost &host = MessageHost::instance();
    host.clearSnackBars();
    host.showSnackBar(message, MessageHost::feedbackDurationMs, kind);
}
