#pragma once
// Pictures from the web in the views (profile pictures, community avatars and cards) come through the
// application's HTTP client, never the QML engine's own network access: a view's source
// "image://web/<address>" (sourceFor) is fetched by HttpClient, so the address must be https or http to
// this machine, the body at most HttpClient::defaultMaxBodyBytes and the whole fetch within
// fetchTimeout, and the bytes must be a PNG, JPEG, GIF or WebP picture. They are decoded on the image
// loader's thread, at the size the view asks for.

#include <QByteArray>
#include <QQuickAsyncImageProvider>
#include <QString>
#include <QUrl>
#include <chrono>

class QQmlEngine;

class WebPictures : public QQuickAsyncImageProvider
{
public:
    static constexpr const char *providerId = "web";
    static constexpr std::chrono::milliseconds fetchTimeout{20000};

    // The view's source of the picture at that address.
    static QString sourceFor(const QUrl &address);
    // Adds the provider to the engine, once.
    static void installOn(QQmlEngine *engine);
    // "png", "jpeg", "gif" or "webp" by the bytes' signature; empty for anything else.
    static QByteArray formatOf(const QByteArray &bytes);

    QQuickImageResponse *requestImageResponse(const QString &id, const QSize &requestedSize) override;
};
