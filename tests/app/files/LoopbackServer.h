// A scripted HTTP/1.1 server on 127.0.0.1 for the network tests: each path
// has a reply (status, reason, content type, body), may be held until the
// test releases it (a silent server), may drop the connection without an
// answer, announce more than it sends, or send a body without end, at once
// or a byte at a time (a server that never stalls and never ends). Every
// request is recorded. Runs on the test's thread through its event loop.
#ifndef ORVANE_TESTS_LOOPBACKSERVER_H
#define ORVANE_TESTS_LOOPBACKSERVER_H

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QPointer>
#include <QString>
#include <QTcpServer>
#include <QTcpSocket>

#include <functional>

struct ScriptedReply {
    ScriptedReply(int status = 200, const QByteArray& reason = "OK", const QByteArray& contentType = {},
                  const QByteArray& body = {})
        : status(status), reason(reason), contentType(contentType), body(body)
    {
    }
    int status;
    QByteArray reason;
    QByteArray contentType;
    QByteArray body;
    bool hold = false;  // answered only when release() is called
    bool drop = false;  // the connection is closed without an answer
    QByteArray encoding;     // a Content-Encoding header, when not empty
    qint64 announced = -1;   // the Content-Length sent; -1 for the body's size
    bool endless = false;    // after the header, the body repeats until the client leaves
    int trickle = 0;         // > 0: after the header, one byte each this many ms until the client leaves
};

struct RecordedRequest {
    QByteArray method;
    QByteArray path;
};

class LoopbackServer {
public:
    LoopbackServer();
    ~LoopbackServer();

    // "http://127.0.0.1:<port>" + path.
    QString url(const QString& path) const;
    void setReply(const QByteArray& path, const ScriptedReply& reply);
    // Answers every held request of the path.
    void release(const QByteArray& path);

    QList<RecordedRequest> requests() const { return requests_; }
    int count(const QByteArray& method, const QByteArray& path) const;
    // Body bytes written for endless replies so far.
    qint64 endlessBytes() const { return endlessBytes_; }

    // Processes events until the predicate holds or the time is up.
    static bool waitFor(const std::function<bool()>& done, int milliseconds = 10000);

private:
    void readRequest(QTcpSocket* socket);
    void answer(QTcpSocket* socket, const QByteArray& method, const ScriptedReply& reply);

    QTcpServer server_;
    QMap<QByteArray, ScriptedReply> replies_;
    QList<RecordedRequest> requests_;
    struct Held {
        QPointer<QTcpSocket> socket;
        QByteArray method;
        QByteArray path;
    };
    QList<Held> held_;
    qint64 endlessBytes_ = 0;
};

#endif
