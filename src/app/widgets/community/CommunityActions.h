#pragma once
// The two actions a community card carries out itself: a repost of a post into the selected community,
// and sharing a verse card's picture. Their outcome is a short message at the foot of the window,
// unless the card that asked (the guard) has gone meanwhile.

#include <QImage>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <QCoro/QCoroTask>

class CommunityProvider;
Q_MOC_INCLUDE("providers/CommunityProvider.h")

class CommunityActions : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    using QObject::QObject;

    // "Reposted from <author>" and the content, in the post's category with its passage (a designed
    // card travels with it); published at once: "Reposted to your profile!", else the pending text.
    Q_INVOKABLE static void startRepost(QObject *guard, CommunityProvider *community, const QString &postId);

    // Shares the card's picture as a PNG with "<reference>\n\n<text>\n\n- Veltrane Community"; an
    // empty picture or a failed share shows "Could not share image: …".
    Q_INVOKABLE static bool shareCard(const QImage &card, const QString &reference, const QString &text);
};
