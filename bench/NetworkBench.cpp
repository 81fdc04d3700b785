// Peak memory and time of one network request against a hostile server on
// this machine: a page without end (stopped by the server after 1 GiB), a
// compressed page that inflates to 256 MiB, a server that never answers, one
// that sends a byte every 5 s; and a drop of 20 addresses with endless
// images. One case per process, so the peak resident size is that case's.
//
// Usage: network_bench page-endless|page-deflate|page-silent|page-trickle|drop-endless|drop-silent|
//                      drop-trickle|drop-many-endless
// Prints: case, seconds until the request ended (or "pending" after 200 s),
// peak resident MB.
#include "files/HttpRequest.h"
#include "files/ImageReceiver.h"
#include "files/NetworkImageGetter.h"
#include "dialogs/OvDialogs.h"

#include <QApplication>
#include <QMimeData>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <cstdio>
#include <memory>
#include <cstring>
#include <sys/resource.h>
#include <zlib.h>

namespace {

constexpr qint64 kEndlessLimit = qint64(1) << 30;

// 256 MiB of one byte, deflated (zlib wrapper) a megabyte at a time.
QByteArray deflateBomb()
{
    z_stream z;
    std::memset(&z, 0, sizeof(z));
    deflateInit(&z, 9);
    const QByteArray chunk(1 << 20, 'a');
    QByteArray out;
    char buffer[1 << 16];
    for (int i = 0; i < 256; ++i) {
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(chunk.constData()));
        z.avail_in = uInt(chunk.size());
        const int flush = i == 255 ? Z_FINISH : Z_NO_FLUSH;
        do {
            z.next_out = reinterpret_cast<Bytef*>(buffer);
            z.avail_out = sizeof(buffer);
            deflate(&z, flush);
            out.append(buffer, int(sizeof(buffer) - z.avail_out));
        } while (z.avail_out == 0);
    }
    deflateEnd(&z);
    return out;
}

void serve(QTcpSocket* socket, const QString& mode, const QByteArray& bomb)
{
    const QByteArray request = socket->readAll();
    if (!request.contains("\r\n\r\n") || mode.endsWith(QLatin1String("silent")))
        return;
    if (request.startsWith("HEAD")) {
        socket->write("HTTP/1.1 200 OK\r\nContent-Type: image/png\r\nContent-Length: 0\r\n\r\n");
        return;
    }
    if (mode == QLatin1String("page-deflate")) {
        socket->write("HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nContent-Encoding: deflate\r\nContent-Length: " +
                      QByteArray::number(bomb.size()) + "\r\nConnection: close\r\n\r\n");
        socket->write(bomb);
        socket->disconnectFromHost();
        return;
    }
    const QByteArray type = mode.startsWith(QLatin1String("drop")) ? "image/png" : "text/html";
    socket->write("HTTP/1.1 200 OK\r\nContent-Type: " + type + "\r\nConnection: close\r\n\r\n");
    if (mode.endsWith(QLatin1String("trickle"))) {
        auto* timer = new QTimer(socket);
        QObject::connect(timer, &QTimer::timeout, socket, [socket] { socket->write("x", 1); });
        timer->start(5000);
        return;
    }
    auto* sent = new qint64(0);
    auto more = [socket, sent] {
        while (socket->state() == QAbstractSocket::ConnectedState && socket->bytesToWrite() < (4 << 20)) {
            if (*sent >= kEndlessLimit) {
                socket->disconnectFromHost();
                return;
            }
            socket->write(QByteArray(1 << 16, 'x'));
            *sent += 1 << 16;
        }
    };
    QObject::connect(socket, &QTcpSocket::bytesWritten, socket, more);
    QObject::connect(socket, &QObject::destroyed, [sent] { delete sent; });
    more();
}

}  // namespace

int main(int argc, char** argv)
{
    // A drop shows its progress in a dialog: widgets (offscreen will do).
    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("OrvaneBench"));
    QCoreApplication::setApplicationName(QStringLiteral("NetworkBench"));
    const QString mode = argc > 1 ? QString::fromLatin1(argv[1]) : QString();
    const QByteArray bomb = mode == QLatin1String("page-deflate") ? deflateBomb() : QByteArray();

    QTcpServer server;
    server.listen(QHostAddress::LocalHost, 0);
    QObject::connect(&server, &QTcpServer::newConnection, [&] {
        while (QTcpSocket* socket = server.nextPendingConnection())
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [=] { serve(socket, mode, bomb); });
    });
    const QString url = QStringLiteral("http://127.0.0.1:%1/x").arg(server.serverPort());

    QElapsedTimer clock;
    clock.start();
    bool ended = false;
    std::unique_ptr<HttpRequest> page;
    if (mode.startsWith(QLatin1String("page"))) {
        page.reset(new HttpRequest(url, QStringLiteral("Bench"), false));
        page->kickOffTransfer(true);
        auto* poll = new QTimer(&app);
        QObject::connect(poll, &QTimer::timeout, [&] {
            if (!page->isPending()) {
                ended = true;
                app.quit();
            }
        });
        poll->start(10);
    } else if (mode == QLatin1String("drop-many-endless")) {
        // "Image could not be opened" is answered, not shown.
        OvDialogs::setWarningHook([](const QString&, const QString&) {});
        QMimeData data;
        QList<QUrl> urls;
        for (int i = 0; i < 20; ++i)
            urls << QUrl(url + QString::number(i));
        data.setUrls(urls);
        auto* receiver = new ImageReceiver(&data);
        QObject::connect(receiver, &ImageReceiver::finished, [&] {
            ended = true;
            app.quit();
        });
        receiver->start();
    } else if (mode.startsWith(QLatin1String("drop"))) {
        auto* getter = new NetworkImageGetter(QUrl(url));
        QObject::connect(getter, &NetworkImageGetter::finished, [&] {
            ended = true;
            app.quit();
        });
        getter->start();
    } else {
        std::fprintf(stderr, "usage: network_bench page-endless|page-deflate|page-silent|page-trickle|drop-endless|"
                             "drop-silent|drop-trickle|drop-many-endless\n");
        return 2;
    }
    QTimer::singleShot(200000, &app, &QCoreApplication::quit);
    app.exec();
    struct rusage usage;
    getrusage(RUSAGE_SELF, &usage);
    std::printf("%s: %s, peak %.0f MB\n", argv[1],
                ended ? qPrintable(QString::number(clock.elapsed() / 1000.0, 'f', 1) + QStringLiteral(" s"))
                      : "pending after 200 s",
                usage.ru_maxrss / 1024.0);
    return 0;
}
