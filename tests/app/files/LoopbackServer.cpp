/*
 * Turns bytes arriving on local TCP connections into recorded requests and scripted answers. Each
 * connection gathers input until the blank line, notes method and path, then looks up the path's
 * reply, which is dropped, parked in held_ or written out by answer(). Parked requests leave
 * through release(), which looks the reply up afresh. The work is driven by socket signals, so a
 * test must keep the event loop turning, for instance with waitFor(), before a request is seen or
 * answered.
 */
#include "LoopbackServer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QHostAddress>
#include <QTimer>

LoopbackServer::LoopbackServer()
{
    // Port 0 lets the system choose a free port; url() reads the chosen one back.
    server_.listen(QHostAddress::LocalHost, 0);
    QObject::connect(&server_, &QTcpServer::newConnection, [this] {
        while (QTcpSocket* socket = server_.nextPendingConnection()) {
            socket->setParent(&server_);
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { readRequest(socket); });
        }
    });
}

LoopbackServer::~LoopbackServer()
{
    server_.close();
}

QString LoopbackServer::url(const QString& path) const
{
    return QStringLiteral("http://127.0.0.1:%1%2").arg(server_.serverPort()).arg(path);
}

void LoopbackServer::setReply(const QByteArray& path, const ScriptedReply& reply)
{
    replies_.insert(path, reply);
}

int LoopbackServer::count(const QByteArray& method, const QByteArray& path) const
{
    int n = 0;
    for (const RecordedRequest& r : requests_)
        n += (r.method == method && r.path == path) ? 1 : 0;
    return n;
}

void LoopbackServer::readRequest(QTcpSocket* socket)
{
    // GET and HEAD carry no body: the request ends with its blank line.
    QByteArray data = socket->property("buffer").toByteArray() + socket->readAll();
    // A request may arrive in pieces, so the unfinished bytes stay on the socket until a later
    // readyRead completes them.
    socket->setProperty("buffer", data);
    const int end = data.indexOf("\r\n\r\n");
    if (end < 0)
        return;
    socket->setProperty("buffer", data.mid(end + 4));
    const QList<QByteArray> first = data.left(data.indexOf("\r\n")).split(' ');
    if (first.size() < 2)
        return;
    const RecordedRequest request{first.at(0), first.at(1)};
    requests_.append(request);
    const ScriptedReply reply = replies_.value(request.path, ScriptedReply{404, "Not Found", "text/plain", "missing"});
    if (reply.drop) {
        socket->abort();
        return;
    }
    if (reply.hold) {
        held_.append(Held{socket, request.method, request.path});
        return;
    }
    answer(socket, request.method, reply);
}

void LoopbackServer::answer(QTcpSocket* socket, const QByteArray& method, const ScriptedReply& reply)
{
    QByteArray head = "HTTP/1.1 " + QByteArray::number(reply.status) + ' ' + reply.reason + "\r\n";
    if (!reply.contentType.isEmpty())
        head += "Content-Type: " + reply.contentType + "\r\n";
    if (!reply.encoding.isEmpty())
        head += "Content-Encoding: " + reply.encoding + "\r\n";
    // Endless and trickled bodies have no length to announce, so the client reads on until the
    // connection closes. A body of 10 bytes with announced = 50 sends a header of 50 and still
    // only 10 bytes.
    if (!reply.endless && reply.trickle <= 0)
        head += "Content-Length: " + QByteArray::number(reply.announced < 0 ? reply.body.size() : reply.announced) +
                "\r\n";
    head += "Connection: close\r\n\r\n";
    socket->write(head);
    if (reply.endless && method != "HEAD") {
        // Keeps about a megabyte queued until the client closes the connection.
        const QByteArray block = reply.body.isEmpty() ? QByteArray(64 * 1024, 'x') : reply.body;
        auto more = [this, socket, block] {
            while (socket->state() == QAbstractSocket::ConnectedState && socket->bytesToWrite() < (1 << 20)) {
                socket->write(block);
                endlessBytes_ += block.size();
            }
        };
        QObject::connect(socket, &QTcpSocket::bytesWritten, socket, more);
        more();
        return;
    }
    if (reply.trickle > 0 && method != "HEAD") {
        // The timer is the socket's child, so it goes when the socket is deleted.
        auto* timer = new QTimer(socket);
        QObject::connect(timer, &QTimer::timeout, socket, [socket] {
            if (socket->state() == QAbstractSocket::ConnectedState)
                socket->write("x", 1);
        });
        timer->start(reply.trickle);
        return;
    }
    if (method != "HEAD")
        socket->write(reply.body);
    // Closes only after the queued bytes are written, unlike the abort() used for a dropped reply.
    socket->disconnectFromHost();
}

void LoopbackServer::release(const QByteArray& path)
{
    QList<Held> still;
    for (const Held& h : qAsConst(held_)) {
        if (h.path != path) {
            still.append(h);
            continue;
        }
        // The QPointer is null once the socket has been deleted, and such a request is discarded.
        // The reply is the one set now, not the one in force when the request came in, and its
        // hold flag no longer counts.
        if (h.socket)
            answer(h.socket, h.method, replies_.value(path));
    }
    held_ = still;
}

bool LoopbackServer::waitFor(const std::function<bool()>& done, int milliseconds)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        // The predicate is asked first, so a condition that already holds succeeds even with a
        // limit of 0.
        if (timer.elapsed() > milliseconds)
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    }
    return true;
}
