/*
 * Sends a reply while keeping few bytes pending in the socket. send makes a writer owned by the
 * socket; begin writes the head and picks a path: pump and pumpHead go on at each bytesWritten,
 * trickle at each timer tick. These paths share m_sent as their progress, and finish then keeps or
 * closes the connection. A pumped reply that stalls or has no end does not reach finish, so its
 * writer lives as long as the socket.
 */
#include "core/ResponseWriter.h"

#include "core/ConnectionGuard.h"

#include <QBuffer>
#include <QFile>
#include <QTcpSocket>
#include <QTimer>
#include <limits>

namespace {
constexpr qint64 chunkSize = 64 * 1024;
constexpr qint64 highWater = 256 * 1024; // refill the socket below this many pending bytes
} // namespace

void ResponseWriter::send(QTcpSocket *socket, Response response, Delivery delivery, bool headOnly, bool keepAlive)
{
    auto *writer = new ResponseWriter(socket, std::move(response), delivery, headOnly, keepAlive);
    // The writer is the timer's context: if the socket is destroyed during the delay, the writer
    // goes with it and begin is not called.
    if (delivery.delayMs > 0)
        QTimer::singleShot(delivery.delayMs, writer, &ResponseWriter::begin);
    else
        writer->begin();
}

ResponseWriter::ResponseWriter(QTcpSocket *socket, Response response, Delivery delivery, bool headOnly,
                               bool keepAlive)
    : QObject(socket), m_socket(socket), m_response(std::move(response)), m_delivery(delivery),
      m_headOnly(headOnly), m_keepAlive(keepAlive && !delivery.closesConnection())
{
    // Counted from construction, so a delayed reply counts before its first byte. The destructor
    // tests the same two flags, so they must not change in between.
    if (m_delivery.endless || m_delivery.endlessHead)
        ++s_endless;
}

ResponseWriter::~ResponseWriter()
{
    // m_socket must not be used here: when the parent deletes its children, its QTcpSocket part is
    // already gone.
    if (m_delivery.endless || m_delivery.endlessHead)
        --s_endless;
}

void ResponseWriter::begin()
{
    const qint64 length = m_response.bodyLength();
    QByteArray head = "HTTP/1.1 " + QByteArray::number(m_response.status) + ' ' + reasonPhrase(m_response.status)
        + "\r\n";
    if (m_delivery.endlessHead) {
        m_socket->write(head);
        connect(m_socket, &QTcpSocket::bytesWritten, this, &ResponseWriter::pumpHead);
        pumpHead();
        return;
    }
    // A handler's own Content-Length and Connection are dropped because both are decided below
    // from the delivery; a second copy could contradict them.
    for (const auto &[name, value] : m_response.headers) {
        if (name.compare("Content-Length", Qt::CaseInsensitive) == 0
            || name.compare("Connection", Qt::CaseInsensitive) == 0)
            continue;
        head += name + ": " + value + "\r\n";
    }
    if (m_delivery.endless)
        head += "Transfer-Encoding: chunked\r\n";
    else if (!m_delivery.noContentLength)
        head += "Content-Length: " + QByteArray::number(length) + "\r\n";
    head += m_keepAlive ? "Connection: keep-alive\r\n" : "Connection: close\r\n";
    head += "\r\n";
    m_socket->write(head);

    if (m_headOnly) {
        finish();
        return;
    }
    if (m_response.bodyFile.isEmpty()) {
        auto buffer = std::make_unique<QBuffer>();
        buffer->setData(m_response.body);
        m_body = std::move(buffer);
    } else {
        m_body = std::make_unique<QFile>(m_response.bodyFile);
    }
    if (!m_body->open(QIODevice::ReadOnly) || (m_response.bodyFileOffset > 0 && !m_body->seek(m_response.bodyFileOffset))) {
        m_socket->abort(); // the head promised a body that cannot be read
        return;
    }
    // With a body of 100000 bytes, stallAfterBytes 10 or closeAfterBytes 10 gives a limit of 10;
    // pump leaves the connection open for the first, and finish closes it for the second. A
    // negative value sets no limit.
    m_limit = m_delivery.endless ? std::numeric_limits<qint64>::max() : length;
    if (m_delivery.stallAfterBytes >= 0)
        m_limit = std::min(m_limit, m_delivery.stallAfterBytes);
    if (m_delivery.closeAfterBytes >= 0)
        m_limit = std::min(m_limit, m_delivery.closeAfterBytes);
    if (m_delivery.trickleIntervalMs > 0) {
        trickle();
        return;
    }
    connect(m_socket, &QTcpSocket::bytesWritten, this, &ResponseWriter::pump);
    pump();
}

// The next chunk of an endless body: the body first, then spaces.
QByteArray ResponseWriter::endlessChunk(qint64 size)
{
    QByteArray bytes = m_body->read(size);
    // Spaces replace a used-up body because a chunk of size 0 would end the chunked coding. Sizes
    // are written in hex: 65536 bytes are announced as 10000.
    if (bytes.isEmpty())
        bytes = QByteArray(size, ' ');
    m_sent += bytes.size();
    return QByteArray::number(bytes.size(), 16) + "\r\n" + bytes + "\r\n";
}

void ResponseWriter::trickle()
{
    if (m_delivery.endless) {
        if (m_socket->state() != QAbstractSocket::ConnectedState)
            return;
        m_socket->write(endlessChunk(1));
        QTimer::singleShot(m_delivery.trickleIntervalMs, this, &ResponseWriter::trickle);
        return;
    }
    // At the limit, or when the file ends early, nothing is read and finish decides from m_sent
    // whether the body came out short.
    const QByteArray one = m_sent < m_limit ? m_body->read(1) : QByteArray();
    if (one.isEmpty()) {
        finish();
        return;
    }
    m_socket->write(one);
    ++m_sent;
    QTimer::singleShot(m_delivery.trickleIntervalMs, this, &ResponseWriter::trickle);
}

// Header lines, never the empty line that would end them.
void ResponseWriter::pumpHead()
{
    // m_sent numbers the filler lines here instead of counting body bytes. Without the state check
    // the loop could spin after a disconnect, when writes no longer add pending bytes.
    while (m_socket->state() == QAbstractSocket::ConnectedState && m_socket->bytesToWrite() < highWater) {
        QByteArray lines;
        while (lines.size() < chunkSize)
            lines += "X-Filler-" + QByteArray::number(m_sent++) + ": " + QByteArray(48, 'h') + "\r\n";
        m_socket->write(lines);
    }
}

void ResponseWriter::pump()
{
    if (m_delivery.endless) {
        while (m_socket->state() == QAbstractSocket::ConnectedState && m_socket->bytesToWrite() < highWater)
            m_socket->write(endlessChunk(chunkSize));
        return; // until the client goes
    }
    // The mark is tested before each write, so one chunk may pass it: pending bytes stay under 256
    // + 64 = 320 KB.
    while (m_sent < m_limit && m_socket->bytesToWrite() < highWater) {
        const QByteArray chunk = m_body->read(std::min(chunkSize, m_limit - m_sent));
        if (chunk.isEmpty())
            break; // the file shrank since its length was sent; the client sees a short body
        m_socket->write(chunk);
        m_sent += chunk.size();
    }
    if (m_sent < m_limit && !m_body->atEnd())
        return; // more after the socket drains
    // Bytes still pending will raise bytesWritten again before deleteLater takes effect; while
    // connected, that would run finish a second time.
    disconnect(m_socket, &QTcpSocket::bytesWritten, this, &ResponseWriter::pump);
    if (m_delivery.stallAfterBytes >= 0 && m_sent < m_response.bodyLength())
        return; // stalled: the rest never comes; the client gives up and closes
    finish();
}

void ResponseWriter::finish()
{
    // After a short body the connection cannot be reused: the client would read the next reply as
    // the missing bytes. A HEAD reply is exempt, since its m_sent stays 0.
    if (!m_keepAlive || (!m_headOnly && m_sent < m_response.bodyLength()))
        m_socket->disconnectFromHost(); // after the pending bytes are written
    else
        ConnectionGuard::answerSent(m_socket);
    deleteLater();
}
