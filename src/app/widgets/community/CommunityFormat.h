#pragma once
// The short texts of the community cards: a post's age ("5m ago"), a follower count ("1.5k"), the
// badge of a post category and of a role and the follow button of a
// person.

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

class QJSEngine;
class QQmlEngine;

class CommunityFormat : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    explicit CommunityFormat(QObject *parent) : QObject(parent) {}
    // The engine's instance. The engine gets the provider of the web pictures that imageSource names.
    static CommunityFormat *create(QQmlEngine *engine, QJSEngine *);

    // The time between `now` and `createdAt`, each step cut toward zero: under a minute (or in the
    // future) "Just now", then minutes, hours, days.
    static QString timeSince(const QDateTime &createdAt, const QDateTime &now);
    // timeSince up to the Clock's now.
    Q_INVOKABLE static QString formatTime(const QDateTime &createdAt);
    // Below 1,000 the number; from 1,000 on thousands with one decimal and "k".
    Q_INVOKABLE static QString formatCount(qint64 count);

    // The badge of a post category: {label, icon, tone} (tone: purple, blue, teal, amber, grey).
    Q_INVOKABLE static QVariantMap categoryBadge(const QString &category);
    // The badge of a role name ("member", "moderator", "admin"): {label, tone}.
    Q_INVOKABLE static QVariantMap roleBadge(const QString &role);

    // The largest picture a data URI may carry: 1,024,000 bytes, 1,365,336 Base64 characters.
    static constexpr qsizetype maxDataUriBase64 = 1365336;
    // The image source of a picture from the server (an avatar, a card, a profile picture): a data URI
    // whose Base64 text (after its last comma) is at most maxDataUriBase64 characters and decodes to a
    // PNG, JPEG, GIF or WebP picture (its type by content); an https address, or http to this machine,
    // fetched through the application's HTTP client (WebPictures); else "" (the view shows its
    // fallback).
    Q_INVOKABLE static QString imageSource(const QString &value);

    // Fields stop at their limit in code points, as the server counts (a pair of surrogates is one).
    Q_INVOKABLE static int codePoints(const QString &text);
    Q_INVOKABLE static QString limitText(const QString &text, int maxCodePoints);
    // The side padding of the community screens in a window that wide: a centred 728 column above 760,
    // else 16.
    Q_INVOKABLE static qreal sidePadding(qreal width) { return width > 760 ? (width - 728) / 2 : 16; }
    // A PNG's bytes as an image source (a designed card's preview).
    Q_INVOKABLE static QString pngSource(const QByteArray &png);

    enum FollowButton { Friends, Following, FollowBack, Follow };
    Q_ENUM(FollowButton)
    static FollowButton followButton(bool isFollowing, bool followsYou);
    // The follow button of a person: {label, filled, icon}. Cards and pages label it in English; the
    // followers sheet in the interface language.
    Q_INVOKABLE static QVariantMap followButtonOf(bool isFollowing, bool followsYou, bool inSheet = false);
};
