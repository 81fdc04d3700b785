// Drops onto the canvas: image data, local files and web addresses are
// gathered undecoded and compete where the window's load decodes them (the
// largest image wins); web addresses go HEAD, then GET, against a loopback
// server.
#include <gtest/gtest.h>

#include "ExifJpeg.h"
#include "ImageBombs.h"
#include "LogTail.h"
#include "LoopbackServer.h"

#include "files/ImageFetchTesting.h"
#include "files/ImageReceiver.h"
#include "files/NetworkImageGetter.h"
#include "model/OvSourceImage.h"
#include "dialogs/OvDialogs.h"

#include <QBuffer>
#include <QDropEvent>
#include <QEventLoop>
#include <QFile>
#include <QPointer>
#include <QTimer>
#include <QMimeData>
#include <QProgressDialog>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QUrlQuery>

#include <algorithm>
#include <functional>

#include <sys/resource.h>

namespace {

// Sends made-up drop events to receiveDroppedImage and checks what is handed on, which warnings
// appear and which requests reach a loopback server. The fixture's drop() records each hand-on in
// handedOn, and decide() then runs the decode that picks a winner and files the result under
// delivered or refused. A drop that needs the network goes on after drop() returns, so those tests
// wait for the receiver's finished signal, through dropAndWait() or a spy of their own. Tests that
// change the fetch limits set the normal values back before they end.
QByteArray encoded(int width, int height, const char* format, QColor colour = Qt::red)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // The format must be passed by name, because a buffer has no file suffix from which Qt could
    // tell it.
    image.save(&buffer, format);
    return bytes;
}

class ImageDropTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        OvDialogs::setWarningHook([this](const QString& title, const QString& text) {
            warnings.append(title + QStringLiteral(": ") + text);
        });
    }
    // The hook captures this, so it has to be cleared before the fixture goes; a later warning
    // would otherwise append to a destroyed list.
    void TearDown() override { OvDialogs::setWarningHook({}); }

    // Drops the data; returns the receiver, or null when none was made.
    ImageReceiver* drop(QMimeData* data)
    {
        // The event lives on the stack for this one call, while the receiver it leads to may go on
        // fetching long after.
        QDropEvent event(QPointF(5, 5), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
        ImageReceiver* receiver =
            receiveDroppedImage(&event, [this](const DroppedImages& images) {
                // The order matters: the hand-on is recorded first, then decoded, and onDeliver
                // runs last. A test's onDeliver therefore already sees the result of this hand-on
                // in delivered or refused.
                handedOn.append(images);
                if (!decideLater)
                    decide(images);
                if (onDeliver)
                    onDeliver();
            });
        // Read after the call, since accepting the event is the receiving code's job and the tests
        // check that it was done.
        accepted = event.isAccepted();
        return receiver;
    }

    // What the window's load makes of a drop (on its worker there, at once
    // here): the winner as an image with its address, or the name of the
    // first one refused.
    void decide(const DroppedImages& images)
    {
        // The decode runs here, inside the hand-on, so a test can look at delivered and refused as
        // soon as the hand-on has happened.
        const DroppedImages::Winner winner = images.decodeLargest();
        if (winner.kind == DroppedImages::Winner::DropImage) {
            delivered.append(images.image);
        } else if (winner.kind == DroppedImages::Winner::DecodedItem) {
            const DecodedImageFile& decoded = winner.decoded;
            // A wide result keeps its pixels in a 16-bit buffer and not in decoded.image. A QImage
            // of the same size stands in for it; its pixels are left unset, which is enough
            // because the tests compare sizes, addresses and names.
            const QImage image = decoded.wide ? QImage(decoded.pixels.width, decoded.pixels.height,
                                                       QImage::Format_RGBA64)
                                              : decoded.image;
            delivered.append(NamedImage(image, images.items[winner.index].url));
        } else if (winner.index >= 0) {
            // With no winner, the index can still point at an item that was refused. A negative
            // index means there is none to name, and then nothing is recorded.
            refused.append(images.items[winner.index].name());
        }
    }

    // Drops and waits for the receiver to finish.
    void dropAndWait(QMimeData* data)
    {
        ImageReceiver* receiver = drop(data);
        // A failed ASSERT returns from this helper alone, so the calling test goes on to its own
        // checks.
        ASSERT_NE(receiver, nullptr);
        // The spy is set up after the drop, so a finished signal sent during drop() would be
        // missed and the wait would run into its 10 seconds. Use this for drops that really fetch
        // something.
        QSignalSpy finished(receiver, &ImageReceiver::finished);
        ASSERT_TRUE(finished.wait(10000));
    }

    // Presses the first push button found in the progress dialog. click() runs the connected slots
    // before it returns, so the tests can check for a hand-on or a warning directly after this
    // call.
    static void pressCancel(ImageReceiver* receiver)
    {
        ASSERT_NE(receiver->progressDialog(), nullptr);
        QPushButton* cancel = receiver->progressDialog()->findChild<QPushButton*>();
        ASSERT_NE(cancel, nullptr);
        cancel->click();
    }

    // GoogleTest builds a new fixture for each test, so the server starts without replies and its
    // request counts start at zero.
    LoopbackServer server;
    QList<DroppedImages> handedOn;
    // Set to true, this leaves decodeLargest() to the test, which can then measure the drop and
    // the decode apart.
    bool decideLater = false;
    QList<NamedImage> delivered;
    QStringList refused;
    std::function<void()> onDeliver;  // runs inside each hand-on
    QStringList warnings;
    bool accepted = false;
    // Title and text are joined by ": " exactly as the hook in SetUp joins them; the two have to
    // stay in step.
    const QString kWarning = QStringLiteral("Image dropped: Image could not be opened");
};

TEST_F(ImageDropTest, TextOnlyIsAcceptedAndNothingElseHappens)
{
    QMimeData data;
    data.setText(QStringLiteral("just some words"));
    // Text that holds no address makes no receiver at all, yet the event still counts as accepted
    // and no warning is shown.
    EXPECT_EQ(drop(&data), nullptr);
    EXPECT_TRUE(accepted);
    EXPECT_TRUE(delivered.isEmpty());
    EXPECT_TRUE(warnings.isEmpty());
}

// A local file is handed on undecoded, as its address: the window decodes
// it where File > Open does, on its worker, and names it after the file.
TEST_F(ImageDropTest, LocalFileIsHandedOnAtOnceWithItsName)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("dog photo.png"));
    QImage(12, 7, QImage::Format_RGB32).save(path);
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(path)});
    ImageReceiver* receiver = drop(&data);
    ASSERT_NE(receiver, nullptr);
    // Nothing has to be fetched, so there is no progress dialog, and the hand-on has already
    // happened when drop() returns. That is why this test does not wait.
    EXPECT_EQ(receiver->progressDialog(), nullptr);
    ASSERT_EQ(handedOn.size(), 1);
    ASSERT_EQ(handedOn[0].items.size(), 1);
    EXPECT_EQ(handedOn[0].items[0].path, path);
    // The empty body shows that the receiver passed on the path alone and did not read the file's
    // bytes.
    EXPECT_TRUE(handedOn[0].items[0].body.isEmpty());
    ASSERT_EQ(delivered.size(), 1);
    EXPECT_EQ(delivered[0].size(), QSize(12, 7));
    EXPECT_EQ(delivered[0].url(), QUrl::fromLocalFile(path));
    EXPECT_EQ(delivered[0].name(), QStringLiteral("dog photo.png"));
}

// Local files compete by the size their checked decode gives, with the
// drop's own image: the largest wins.
TEST_F(ImageDropTest, LocalFilesCompeteByTheirDecodedSize)
{
    QTemporaryDir folder;
    const QString small = folder.filePath(QStringLiteral("small.png"));
    const QString large = folder.filePath(QStringLiteral("large.jpg"));
    QImage(12, 7, QImage::Format_RGB32).save(small);
    QImage(30, 20, QImage::Format_RGB32).save(large);
    // Areas decide. The large file has 30 x 20 = 600 pixels: it beats the small file's 84 and a 20
    // x 20 drop image (400), but loses to 25 x 25 (625). The drop's own image has no address,
    // hence the empty one expected there.
    struct Row {
        QSize dataImage;  // empty for none
        QUrl wins;        // empty when the drop's own image wins
    } rows[] = {{QSize(), QUrl::fromLocalFile(large)}, {QSize(25, 25), QUrl()}, {QSize(20, 20), QUrl::fromLocalFile(large)}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.dataImage.width());
        delivered.clear();
        QMimeData data;
        // A default QSize is -1 x -1 and so counts as empty; that row drops the two files with no
        // image data.
        if (!row.dataImage.isEmpty())
            data.setImageData(QImage(row.dataImage, QImage::Format_RGB32));
        data.setUrls({QUrl::fromLocalFile(small), QUrl::fromLocalFile(large)});
        ASSERT_NE(drop(&data), nullptr);
        ASSERT_EQ(delivered.size(), 1);
        EXPECT_EQ(delivered[0].url(), row.wins);
    }
    EXPECT_TRUE(warnings.isEmpty());
}

TEST_F(ImageDropTest, ThumbnailIsReplacedByTheLargerImageNamedInTheQuery)
{
    // 40 x 30 is 1200 pixels against the thumbnail's 200, so the fetched image has to win.
    ScriptedReply large{200, "OK", "image/png", encoded(40, 30, "PNG")};
    server.setReply("/full.png", large);
    QUrl search(server.url("/imgres"));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("q"), QStringLiteral("dogs"));
    // The picture's address travels as a query value of the search page's address, and the
    // receiver has to find it there.
    query.addQueryItem(QStringLiteral("imgurl"), server.url("/full.png"));
    search.setQuery(query);
    QMimeData data;
    data.setImageData(QImage(20, 10, QImage::Format_RGB32));
    data.setUrls({search});

    ImageReceiver* receiver = drop(&data);
    ASSERT_NE(receiver, nullptr);
    ASSERT_NE(receiver->progressDialog(), nullptr);
    // The label depends on what the drop brought: with an image in hand it speaks of a larger one,
    // while a drop of addresses alone says "Loading images from the Internet".
    EXPECT_EQ(receiver->progressDialog()->labelText(), QStringLiteral("Searching for larger image"));
    // The address list also reads as the drop's text: the address is
    // followed once (fetched twice, it was decoded twice).
    EXPECT_EQ(receiver->getterCount(), 1);
    QSignalSpy finished(receiver, &ImageReceiver::finished);
    ASSERT_TRUE(finished.wait(10000));

    ASSERT_EQ(delivered.size(), 1);
    EXPECT_EQ(delivered[0].size(), QSize(40, 30));
    EXPECT_EQ(delivered[0].name(), QStringLiteral("full.png"));
    // The search page itself is never asked; the image is probed first.
    const QList<RecordedRequest> requests = server.requests();
    // One HEAD and one GET make up the whole traffic. A third request would mean that the page was
    // asked or the image fetched twice.
    ASSERT_EQ(requests.size(), 2);
    EXPECT_EQ(requests[0].method + ' ' + requests[0].path, QByteArray("HEAD /full.png"));
    EXPECT_EQ(server.count("HEAD", "/full.png"), 1);
    EXPECT_EQ(server.count("GET", "/full.png"), 1);
    // The drop's own image is not among the items, so the single item is the fetched picture.
    EXPECT_EQ(handedOn.value(0).items.size(), 1);
}

// 10 x 20 and 20 x 10 both have 200 pixels, and a tie does not displace the drop's own image. The
// GET count shows that the other image was really fetched and lost on size, not that it was
// skipped. The address comes as plain text here, not as an address list.
TEST_F(ImageDropTest, EqualAreaKeepsTheFirstImage)
{
    server.setReply("/same.png", ScriptedReply{200, "OK", "image/png", encoded(10, 20, "PNG")});
    QMimeData data;
    data.setImageData(QImage(20, 10, QImage::Format_RGB32));
    data.setText(server.url("/same.png"));
    dropAndWait(&data);
    ASSERT_EQ(delivered.size(), 1);
    EXPECT_EQ(delivered[0].size(), QSize(20, 10));
    EXPECT_TRUE(delivered[0].url().isEmpty());
    EXPECT_EQ(server.count("GET", "/same.png"), 1);
}

TEST_F(ImageDropTest, AddressesThatAreNotFetchedEndInTheWarning)
{
    QTemporaryDir folder;
    const QString secret = folder.filePath(QStringLiteral("secret.png"));
    // The file exists and holds a proper image, so its row passes because a file address inside a
    // query is left alone, not because the file could not be read.
    QImage(30, 30, QImage::Format_RGB32).save(secret);
    const QString rows[] = {
        server.url("/page?id=42&lang=en"),                                  // query without addresses
        QStringLiteral("https://127.0.0.1/picture.png"),                    // https is not fetched
        server.url("/r?img=") + QUrl::toPercentEncoding(QUrl::fromLocalFile(secret).toString()),  // file: in a query
        QStringLiteral("ftp:///no-host.png"),                               // no host
    };
    for (const QString& address : rows) {
        SCOPED_TRACE(address.toStdString());
        warnings.clear();
        delivered.clear();
        QMimeData data;
        data.setUrls({QUrl(address)});
        ImageReceiver* receiver = drop(&data);
        ASSERT_NE(receiver, nullptr);
        // With no address left to follow there are no getters, and the warning has already been
        // given when drop() returns; no event loop has to run.
        EXPECT_EQ(receiver->getterCount(), 0);
        EXPECT_TRUE(delivered.isEmpty());
        EXPECT_EQ(warnings.join('|'), kWarning);
    }
    // Two of the addresses name this very server, so an empty request list shows that they were
    // dropped before even a HEAD was sent.
    EXPECT_TRUE(server.requests().isEmpty());
}

TEST_F(ImageDropTest, ContentTypesDecideTheFetchAndFailuresAreLogged)
{
    struct Row {
        QByteArray path;
        ScriptedReply head;
        // GET requests expected after the HEAD: one when the HEAD promised a usable image type,
        // none when its type or status ruled the address out.
        int gets;
        bool image;
        bool refused;     // fetched, and refused by the decode
        QString logLine;  // "%1" is the address
    };
    const Row rows[] = {
        {"/a.png", {200, "OK", "image/png", encoded(9, 9, "PNG")}, 1, true, false, {}},
        {"/a.jpg", {200, "OK", "image/jpeg", encoded(9, 9, "JPEG")}, 1, true, false, {}},
        {"/a.html", {200, "OK", "text/html", "<html></html>"}, 0, false, false, {}},
        {"/a.x", {200, "OK", "image/x-unknown", "data"}, 0, false, false,
         QStringLiteral("NetworkImageGetter: Failed to load image%1Unsupported content type: image/x-unknown")},
        {"/bad.png", {200, "OK", "image/png", "not a png at all"}, 1, false, true, {}},
        {"/gone.png", {404, "Not Found", "image/png", "missing"}, 0, false, false, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.path.constData());
        delivered.clear();
        refused.clear();
        warnings.clear();
        server.setReply(row.path, row.head);
        LogTail log;
        // The address comes as the list and again as the drop's text: it
        // is fetched once.
        QMimeData data;
        data.setUrls({QUrl(server.url(QString::fromLatin1(row.path)))});
        dropAndWait(&data);
        // Each row has a path of its own, so counts that add up over the whole test still belong
        // to this row.
        EXPECT_EQ(server.count("HEAD", row.path), 1);
        EXPECT_EQ(server.count("GET", row.path), row.gets);
        EXPECT_EQ(delivered.size(), row.image ? 1 : 0);
        EXPECT_EQ(refused.size(), row.refused ? 1 : 0);
        // The warning belongs to drops where nothing could be handed on. /bad.png announces
        // image/png, so it is fetched and handed on, and the decode then refuses it: one GET, one
        // refusal, no warning here.
        EXPECT_EQ(warnings.size(), row.image || row.refused ? 0 : 1);
        if (!row.logLine.isEmpty()) {
            EXPECT_TRUE(log.contains(row.logLine.arg(server.url(QString::fromLatin1(row.path)))))
                << log.dump();
        }
    }
}

TEST_F(ImageDropTest, ImageLargerThanTheLimitIsNotDecoded)
{
    // A bitmap header that claims more pixels than the limit allows.
    QByteArray bmp = encoded(4, 4, "BMP");
    const int side = NetworkImageGetter::kMaxImageSide + 1;
    // A BMP header holds the width in four bytes from offset 18, lowest byte first: a side of
    // 0x1234 would be written as 34 12 00 00. The height stays 4, so the width alone breaks the
    // limit.
    for (int i = 0; i < 4; ++i)
        bmp[18 + i] = char((side >> (8 * i)) & 0xff);
    server.setReply("/huge.png", ScriptedReply{200, "OK", "image/bmp", bmp});
    QMimeData data;
    data.setUrls({QUrl(server.url("/huge.png"))});
    dropAndWait(&data);
    EXPECT_TRUE(delivered.isEmpty());
    // The body did arrive and was handed on; it was the decode that refused it. The name comes
    // from the address, although the content is a bitmap.
    EXPECT_EQ(refused, QStringList{QStringLiteral("huge.png")});
    // A strip one pixel high is refused for its length, so the number of pixels is not the only
    // test. 12000 x 12000, 144 million pixels, still passes, while 20000 x 20000, 400 million,
    // does not.
    EXPECT_FALSE(NetworkImageGetter::acceptableSize(QSize(side, 1)));
    EXPECT_FALSE(NetworkImageGetter::acceptableSize(QSize(20000, 20000)));
    EXPECT_TRUE(NetworkImageGetter::acceptableSize(QSize(12000, 12000)));
}

TEST_F(ImageDropTest, CancelHandsOnTheBestAtOnceAndNothingLater)
{
    ScriptedReply slow{200, "OK", "image/png", encoded(50, 50, "PNG")};
    // The server keeps back its answers for this path until release() is called, once for the HEAD
    // and once more for the GET.
    slow.hold = true;
    server.setReply("/slow.png", slow);
    QMimeData data;
    data.setImageData(QImage(8, 8, QImage::Format_RGB32));
    data.setText(server.url("/slow.png"));
    ImageReceiver* receiver = drop(&data);
    ASSERT_NE(receiver, nullptr);
    QSignalSpy finished(receiver, &ImageReceiver::finished);
    pressCancel(receiver);
    // The hand-on happens inside the click, with the 8 x 8 image as the best one so far.
    ASSERT_EQ(delivered.size(), 1);
    EXPECT_EQ(delivered[0].size(), QSize(8, 8));
    // Cancelling does not stop the fetch. Both held answers still have to be let go, each after
    // its request has arrived, before the receiver can finish.
    ASSERT_TRUE(LoopbackServer::waitFor([this] { return server.count("HEAD", "/slow.png") == 1; }));
    server.release("/slow.png");
    ASSERT_TRUE(LoopbackServer::waitFor([this] { return server.count("GET", "/slow.png") == 1; }));
    server.release("/slow.png");
    ASSERT_TRUE(finished.wait(10000));
    // The 50 x 50 image is larger than the one handed on, but it came after the cancel had settled
    // the drop, so the count stays at one.
    EXPECT_EQ(delivered.size(), 1);
    EXPECT_TRUE(warnings.isEmpty());
}

TEST_F(ImageDropTest, CancelWithoutAnImageWarnsAndALaterImageIsStillHandedOn)
{
    ScriptedReply slow{200, "OK", "image/png", encoded(50, 50, "PNG")};
    slow.hold = true;
    server.setReply("/slow.png", slow);
    QMimeData data;
    data.setUrls({QUrl(server.url("/slow.png"))});
    ImageReceiver* receiver = drop(&data);
    ASSERT_NE(receiver, nullptr);
    EXPECT_EQ(receiver->progressDialog()->labelText(), QStringLiteral("Loading images from the Internet"));
    QSignalSpy finished(receiver, &ImageReceiver::finished);
    pressCancel(receiver);
    // There is nothing to hand on at the time of the cancel, so the warning comes at once, while
    // the fetch runs on.
    EXPECT_EQ(warnings.join('|'), kWarning);
    EXPECT_TRUE(delivered.isEmpty());
    ASSERT_TRUE(LoopbackServer::waitFor([this] { return server.count("HEAD", "/slow.png") == 1; }));
    server.release("/slow.png");
    ASSERT_TRUE(LoopbackServer::waitFor([this] { return server.count("GET", "/slow.png") == 1; }));
    server.release("/slow.png");
    ASSERT_TRUE(finished.wait(10000));
    // No image had been handed on before, so the late one is still welcome, and the warning is not
    // repeated.
    ASSERT_EQ(delivered.size(), 1);
    EXPECT_EQ(delivered[0].size(), QSize(50, 50));
    EXPECT_EQ(warnings.size(), 1);
}

// A photo stored 40 x 20 with EXIF orientation 6 stands 20 x 40, however it
// arrives.
TEST_F(ImageDropTest, DroppedAndFetchedJpegsAreTurnedUpright)
{
    QImage stored(40, 20, QImage::Format_RGB32);
    stored.fill(Qt::darkGreen);
    const QByteArray jpeg = exifjpeg::orientationJpeg(stored, 6, false);
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("turned.jpg"));
    {
        // The inner scope closes the file, so all its bytes are written out before the drop reads
        // it.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(jpeg);
    }
    server.setReply("/turned.jpg", ScriptedReply{200, "OK", "image/jpeg", jpeg});
    const struct {
        QUrl url;
        bool fetched;
    } routes[] = {{QUrl::fromLocalFile(path), false}, {QUrl(server.url("/turned.jpg")), true}};
    for (const auto& route : routes) {
        SCOPED_TRACE(route.url.toString().toStdString());
        delivered.clear();
        QMimeData data;
        data.setUrls({route.url});
        // A local file is handed on within drop(), so only the fetched route waits for the
        // receiver to finish.
        if (route.fetched)
            dropAndWait(&data);
        else
            ASSERT_NE(drop(&data), nullptr);
        ASSERT_EQ(delivered.size(), 1);
        EXPECT_EQ(delivered[0].size(), QSize(20, 40));
    }
}

// A dropped file is not decoded on the window's thread: a few kilobytes
// that declare 20000 x 20000 pixels are handed on undecoded, and File >
// Open's checks refuse them before their pixels are allocated.
TEST_F(ImageDropTest, DroppedImageBombIsRefusedUndecoded)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("bomb.jpg"));
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(imagebombs::shortJpeg(20000, 20000, 9700));
    }
    // ru_maxrss is a peak and does not fall when memory is freed, so even a short-lived large
    // allocation would show. Decoded at 4 bytes a pixel, 20000 x 20000 would take 1.6 GB, far
    // above the 64 MiB allowed below.
    rusage before{}, after{};
    getrusage(RUSAGE_SELF, &before);
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(path)});
    // Keeps the decode out of the hand-on, so that the first measurement covers the drop alone and
    // the second one adds the decode.
    decideLater = true;
    ASSERT_NE(drop(&data), nullptr);
    getrusage(RUSAGE_SELF, &after);
    EXPECT_LT(after.ru_maxrss - before.ru_maxrss, 64 * 1024);  // kilobytes
    ASSERT_EQ(handedOn.size(), 1);
    EXPECT_TRUE(warnings.isEmpty());
    const DroppedImages::Winner winner = handedOn[0].decodeLargest();
    EXPECT_EQ(winner.kind, DroppedImages::Winner::Nothing);
    // The winner carries the outcome of the refused decode even when its kind is Nothing, so a
    // caller can tell why there is no image.
    EXPECT_EQ(winner.decoded.outcome, DecodedImageFile::Unreadable);
    getrusage(RUSAGE_SELF, &after);
    EXPECT_LT(after.ru_maxrss - before.ru_maxrss, 64 * 1024);
}

// The main window asks about unsaved work in a modal box when an image is
// handed on; the last fetch can end inside that box's event loop.
TEST_F(ImageDropTest, FetchEndingWhileTheHandOnAsksIsNotHandedOnAgain)
{
    ScriptedReply slow{200, "OK", "image/png", encoded(50, 50, "PNG")};
    slow.hold = true;
    server.setReply("/slow.png", slow);
    QMimeData data;
    data.setImageData(QImage(8, 8, QImage::Format_RGB32));
    data.setText(server.url("/slow.png"));
    ImageReceiver* receiver = drop(&data);
    ASSERT_NE(receiver, nullptr);
    // QPointer turns null when the object is deleted, which lets the loop below wait for the
    // deletion without touching a dead receiver.
    QPointer<ImageReceiver> alive(receiver);
    bool asked = false;
    onDeliver = [&] {
        // A second hand-on during the nested loop returns here and does not open another loop.
        // decide() has run by then, so such a hand-on would still show as a second entry in
        // delivered.
        if (asked)
            return;
        asked = true;
        // Stands in for the "Unsaved changes" box: a nested loop that runs
        // until the receiver has finished and been deleted.
        QEventLoop box;
        QTimer poll;
        bool headReleased = false, getReleased = false;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            // Each held answer is let go once, when its request has arrived. This is polled from a
            // timer because the nested loop itself must keep running for the fetch to move on.
            if (!headReleased && server.count("HEAD", "/slow.png") == 1) {
                headReleased = true;
                server.release("/slow.png");
            }
            if (!getReleased && server.count("GET", "/slow.png") == 1) {
                getReleased = true;
                server.release("/slow.png");
            }
            if (!alive)
                box.quit();
        });
        // If the receiver is never deleted, the loop ends after 10 seconds and the check on alive
        // fails, so the test does not hang.
        QTimer::singleShot(10000, &box, &QEventLoop::quit);
        poll.start(5);
        box.exec();
    };
    // The hand-on, the nested loop and the end of the fetch all run inside this click. The
    // receiver is gone when it returns, so from here on only alive may be asked.
    pressCancel(receiver);
    EXPECT_TRUE(asked);
    EXPECT_TRUE(alive.isNull());
    ASSERT_EQ(delivered.size(), 1);
    EXPECT_EQ(delivered[0].size(), QSize(8, 8));
    EXPECT_TRUE(warnings.isEmpty());
}

TEST_F(ImageDropTest, SilentServerAndCutShortImageEndTheDropByThemselves)
{
    ScriptedReply silent{200, "OK", "image/png", encoded(50, 50, "PNG")};
    silent.hold = true;
    server.setReply("/silent.png", silent);
    // Half a JPEG decodes (grey below the cut): only the length tells.
    QImage picture(96, 96, QImage::Format_RGB32);
    // Varied pixels make the compressed data long, so half the file reaches well into the picture
    // and not just through its headers.
    for (int y = 0; y < 96; ++y)
        for (int x = 0; x < 96; ++x)
            picture.setPixel(x, y, qRgb(x * 2, y * 2, (x * y) % 256));
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "JPEG", 95);
    ScriptedReply cut{200, "OK", "image/jpeg", jpeg.left(jpeg.size() / 2)};
    // The server announces the full length but sends half of it, so the missing bytes can be
    // noticed.
    cut.announced = jpeg.size();
    server.setReply("/cut.jpg", cut);
    // Guards the premise of the test: if the half file did not decode, its refusal would say
    // nothing about the length check.
    ASSERT_FALSE(QImage::fromData(cut.body, "JPEG").isNull());
    // A short stall limit lets both fetches give up well within the 10 seconds that dropAndWait()
    // allows.
    imagefetchtesting::setStallTimeout(300);
    for (const char* path : {"/silent.png", "/cut.jpg"}) {
        SCOPED_TRACE(path);
        warnings.clear();
        QMimeData data;
        data.setUrls({QUrl(server.url(QString::fromLatin1(path)))});
        dropAndWait(&data);
        EXPECT_TRUE(delivered.isEmpty());
        EXPECT_EQ(warnings.join('|'), kWarning);
    }
    imagefetchtesting::setStallTimeout(NetworkImageGetter::kStallMilliseconds);
}

TEST_F(ImageDropTest, OneDropFetchesABoundedNumberOfAddresses)
{
    QList<QUrl> urls;
    // Three times as many different addresses as one drop may follow. No replies are set for them.
    for (int i = 0; i < 3 * ImageReceiver::kMaxFetches; ++i)
        urls.append(QUrl(server.url(QStringLiteral("/%1.png").arg(i))));
    QMimeData data;
    data.setUrls(urls);
    ImageReceiver* receiver = drop(&data);
    ASSERT_NE(receiver, nullptr);
    EXPECT_EQ(receiver->getterCount(), ImageReceiver::kMaxFetches);
    QSignalSpy finished(receiver, &ImageReceiver::finished);
    ASSERT_TRUE(finished.wait(10000));
    // As many requests as getters: each address was asked once and none went on from HEAD to GET.
    EXPECT_EQ(server.requests().size(), ImageReceiver::kMaxFetches);
}

// Many addresses with endless images: the fetches share one budget, so the
// drop ends after about that many bytes in all, not that many each.
TEST_F(ImageDropTest, OneDropDownloadsABoundedAmountInAll)
{
    // 8 shifted left by 20 bits is 8 MiB, or 8388608 bytes, the figure that the log line must
    // name.
    const qint64 kBudget = qint64(8) << 20;
    imagefetchtesting::setDropByteLimit(kBudget);
    ScriptedReply endless{200, "OK", "image/png", {}};
    endless.endless = true;
    QList<QUrl> urls;
    for (int i = 0; i < 4; ++i) {
        const QByteArray path = "/endless" + QByteArray::number(i) + ".png";
        server.setReply(path, endless);
        urls.append(QUrl(server.url(QString::fromLatin1(path))));
    }
    LogTail log;
    QMimeData data;
    data.setUrls(urls);
    ImageReceiver* receiver = drop(&data);
    ASSERT_NE(receiver, nullptr);
    QSignalSpy finished(receiver, &ImageReceiver::finished);
    // EXPECT and not ASSERT: the test has to go on after a failed wait, so that the next line puts
    // the normal byte limit back for later tests.
    EXPECT_TRUE(finished.wait(60000));
    imagefetchtesting::setDropByteLimit(ImageReceiver::kMaxDropBytes);
    EXPECT_EQ(server.count("GET", "/endless0.png"), 1);
    EXPECT_TRUE(delivered.isEmpty());
    EXPECT_EQ(warnings.join('|'), kWarning);
    const QString overBudget = QStringLiteral(", the drop's downloads passed %1 bytes").arg(kBudget);
    const QStringList lines = log.lines();
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](const QString& l) { return l.endsWith(overBudget); }))
        << log.dump();
    // Each fetch alone may bring 256 MiB; the loopback's socket buffers
    // take a few megabytes more per connection before the aborts are seen.
    EXPECT_LT(server.endlessBytes(), kBudget + 4 * (qint64(16) << 20));
}

// A server that sends a byte now and then never stalls: the deadline ends
// the fetch, and with it the drop.
TEST_F(ImageDropTest, TricklingFetchEndsAtItsDeadline)
{
    ScriptedReply trickling{200, "OK", "image/png", {}};
    trickling.trickle = 50;
    server.setReply("/trickle.png", trickling);
    // The stall limit is set longer than the 1.5 second deadline, so the deadline has to be what
    // ends this fetch; the log line checked below confirms it.
    imagefetchtesting::setStallTimeout(5000);
    imagefetchtesting::setDeadline(1500);
    LogTail log;
    QMimeData data;
    data.setUrls({QUrl(server.url(QStringLiteral("/trickle.png")))});
    dropAndWait(&data);
    imagefetchtesting::setStallTimeout(NetworkImageGetter::kStallMilliseconds);
    imagefetchtesting::setDeadline(NetworkImageGetter::kDeadlineMilliseconds);
    EXPECT_EQ(server.count("GET", "/trickle.png"), 1);  // the list and the drop's text, fetched once
    EXPECT_TRUE(delivered.isEmpty());
    EXPECT_EQ(warnings.join('|'), kWarning);
    EXPECT_TRUE(log.contains(QStringLiteral("NetworkImageGetter: Failed to load image%1, not complete within 1500 ms")
                                 .arg(server.url(QStringLiteral("/trickle.png")))))
        << log.dump();
}

// The name is the last part of the path with %20 and the like decoded and the query left off. An
// empty address, or one that ends in a slash, gives an empty name.
TEST(NamedImageTest, NameIsTheDecodedFileNameOfTheAddress)
{
    EXPECT_EQ(NamedImage(QImage(), QUrl()).name(), QString());
    EXPECT_EQ(NamedImage(QImage(), QUrl("http://h/a/b%20c.png?x=1")).name(), QStringLiteral("b c.png"));
    EXPECT_EQ(NamedImage(QImage(), QUrl("http://h/folder/")).name(), QString());
}

}  // namespace
