/*
 * Serves web pictures to QML: the address travels base64-coded inside the image source, is decoded
 * on request, fetched, and turned into a QImage. Each request gets a response object of its own,
 * whose coroutine does the download and signals finished for success and failure alike; the error
 * text tells the two apart. The response can be deleted while the download runs, so the coroutine
 * holds a guarded pointer to it.
 */
#include "platform/WebPictures.h"

#include "platform/DebugLog.h"
#include "platform/HttpClient.h"

#include <QBuffer>
#include <QImageReader>
#include <QPointer>
#include <QQmlEngine>
#include <QQuickTextureFactory>
#include <QCoro/QCoroTask>
#include <memory>

namespace {

// Shared by sourceFor and requestImageResponse, which must agree on it. The URL alphabet has no
// plus sign or slash, so the id stays one path segment of the source.
constexpr auto idEncoding = QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals;

// The picture in the bytes, at most as large as the view asks for when it asks for both sides.
QImage decodePicture(const QByteArray &bytes, const QSize &requestedSize, QString *error)
{
    const QByteArray format = WebPictures::formatOf(bytes);
    if (format.isEmpty()) {
        *error = QStringLiteral("not a PNG, JPEG, GIF or WebP picture");
        return {};
    }
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, format);
    const QSize size = reader.size();
    // Shrinks only when both sides exceed the request, so nothing is enlarged. Expanding makes the
    // result cover the requested box: a 400x300 picture asked for at 100x100 is decoded at
    // 133x100.
    if (requestedSize.width() > 0 && requestedSize.height() > 0 && size.width() > requestedSize.width()
        && size.height() > requestedSize.height())
        reader.setScaledSize(size.scaled(requestedSize, Qt::KeepAspectRatioByExpanding));
    QImage image = reader.read();
    if (image.isNull())
        *error = reader.errorString();
    return image;
}

// One picture fetched and decoded on the image loader's thread, which runs an event loop of its own.
// The engine deletes the response once it has finished, a cancelled one too.
class WebPictureResponse : public QQuickImageResponse
{
public:
    WebPictureResponse(const QUrl &address, const QSize &requestedSize)
    {
        if (!address.isValid()) {
            m_error = QStringLiteral("no picture address");
            // Queued, because inside the constructor the engine does not have the response yet and
            // could not have connected to finished.
            QMetaObject::invokeMethod(this, [this] { emit finished(); }, Qt::QueuedConnection);
            return;
        }
        fetch(address, requestedSize); // not waited for: it finishes the response
    }

    QQuickTextureFactory *textureFactory() const override
    {
        return QQuickTextureFactory::textureFactoryForImage(m_image);
    }
    QString errorString() const override { return m_error; }
    void cancel() override { m_cancel->cancel(); }

private:
    QCoro::Task<> fetch(QUrl address, QSize requestedSize)
    {
        QPointer<WebPictureResponse> self(this);
        HttpOptions options;
        options.headers = {{"Accept", "image/png, image/jpeg, image/gif, image/webp"}};
        options.timeout = WebPictures::fetchTimeout;
        options.cancel = m_cancel;
        const HttpResponse response = co_await HttpClient::get(address, options);
        // The response was deleted during the wait, so neither its members nor its signal may be
        // touched.
        if (!self)
            co_return;
        if (!response.ok())
            m_error = response.errorText;
        else if (response.status != 200)
            m_error = QStringLiteral("HTTP %1: %2").arg(response.status).arg(HttpClient::describeUrl(address));
        else
            m_image = decodePicture(response.body, requestedSize, &m_error);
        if (!m_error.isEmpty())
            debugLog(QStringLiteral("Picture not shown: ") + m_error);
        emit finished();
    }

    std::shared_ptr<HttpCancel> m_cancel = std::make_shared<HttpCancel>();
    QImage m_image;
    QString m_error;
};

} // namespace

QString WebPictures::sourceFor(const QUrl &address)
{
    return QStringLiteral("image://%1/").arg(QLatin1String(providerId))
        + QString::fromLatin1(address.toEncoded().toBase64(idEncoding));
}

void WebPictures::installOn(QQmlEngine *engine)
{
    // The engine takes ownership of the provider. The check keeps a repeated call from replacing
    // the one already in use.
    if (engine && !engine->imageProvider(QLatin1String(providerId)))
        engine->addImageProvider(QLatin1String(providerId), new WebPictures);
}

QByteArray WebPictures::formatOf(const QByteArray &bytes)
{
    if (bytes.startsWith("\x89PNG\r\n\x1a\n"))
        return "png";
    if (bytes.startsWith("\xff\xd8\xff"))
        return "jpeg";
    if (bytes.startsWith("GIF87a") || bytes.startsWith("GIF89a"))
        return "gif";
    // RIFF is a general container: bytes 4 to 7 hold a size, and the content type follows at byte
    // 8.
    if (bytes.startsWith("RIFF") && bytes.mid(8, 4) == "WEBP")
        return "webp";
    return {};
}

QQuickImageResponse *WebPictures::requestImageResponse(const QString &id, const QSize &requestedSize)
{
    // A malformed id becomes an empty QUrl, so the engine still receives a response, one that
    // finishes with an error.
    const auto decoded = QByteArray::fromBase64Encoding(id.toLatin1(), idEncoding | QByteArray::AbortOnBase64DecodingErrors);
    return new WebPictureResponse(decoded ? QUrl::fromEncoded(*decoded, QUrl::StrictMode) : QUrl(), requestedSize);
}
