#pragma once
// The passage chat in a window: the harness tests/data/assistant/AiChatHarness.qml and what the chat's
// tests and scenes ask of it.

#include "TestSupport.h"
#include "ViewFixture.h"
#include "pages/assistant/AiChatPageState.h"
#include "widgets/common/MessageHost.h"

#include <QQuickItem>
#include <string>

namespace aichat {

// The assistant's endpoint on the local server.
inline const std::string aiChatPath = "/api/bible_ai.php";

class AiChatWindow : public testsupport::ViewWindow
{
public:
    AiChatWindow(int width = 420, int height = 760)
        : ViewWindow(QStringLiteral("assistant/AiChatHarness.qml"), width, height)
    {
    }
    AiChatPageState *state() const { return qobject_cast<AiChatPageState *>(call("pageState").value<QObject *>()); }
    QVariant call(const char *function) const
    {
        QVariant result;
        QMetaObject::invokeMethod(root(), function, Q_RETURN_ARG(QVariant, result));
        return result;
    }
    // Roles of the conversation, in order.
    QStringList roles() const { return testsupport::column(state()->messages(), "role"); }
    bool ask(const QString &question)
    {
        return type(QStringLiteral("aiQuestionField"), question) && click(QStringLiteral("aiSendButton"));
    }
    QString shownMessage() const { return MessageHost::instance().current().value(QStringLiteral("text")).toString(); }
};

} // namespace aichat
