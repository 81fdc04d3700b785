// Hostile files through the window's real routes: File > Open, a local file
// dropped on the window, the same bytes dropped from a web address (a
// loopback server), a project holding them as its picture (Load Project),
// and for names the command line and Recent Files. Each
// gets an answer within seconds (the image, or a word why not), its peak
// stays bounded, and no file but the one opened is opened: a drawing names
// a FIFO, whose watch gets through only if someone opened it to read.
#include "FileLoadFixture.h"
#include "HostileImages.h"
#include "ProjectHolding.h"
#include "OpenWatch.h"
#include "../files/LoopbackServer.h"

#include "files/FileHandler.h"
#include "formats/ChildImageDecoderTesting.h"
#include "model/OvSourceImage.h"
#include "workspace/WorkspaceHooks.h"

#include <QAction>
#include <QDir>
#include <QDropEvent>
#include <QMenu>
#include <QMimeData>
#include <QSettings>
#include <QStatusBar>
#include <QTest>

#include <functional>

#include <sys/resource.h>
#include <unistd.h>

namespace hostile_routes_test {

namespace {

// Long enough for the checked decode of each file under the sanitizers.
constexpr int kAnswerMs = 10000;
// A route that decoded the 2 GB chunk, or a picture drawn at its claimed
// size, would pass this by far.
constexpr qint64 kPeakKilobytes = 200 * 1024;

qint64 peakKilobytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// An ordinary 4 x 2 true-colour TGA whose header carries a 5-byte ID field.
QByteArray tgaWithIdField()
{
    QByteArray tga(18, '\0');
    tga[0] = 5;   // ID length
    tga[2] = 2;   // uncompressed true colour
    tga[12] = 4;  // width
    tga[14] = 2;  // height
    tga[16] = 24;
    tga[17] = 0x20;  // rows from the top
    tga += QByteArray("photo");
    for (int i = 0; i < 4 * 2; ++i)
        tga += QByteArray("\x40\x80\xC0", 3);
    return tga;
}

// A drawing whose image names `path` in the usual, declared way.
QByteArray drawingNaming(const QString& path)
{
    return QByteArrayLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" "
                             "xmlns:xlink=\"http://www.w3.org/1999/xlink\" width=\"10\" height=\"10\">"
                             "<image width=\"10\" height=\"10\" xlink:href=\"") +
           QFile::encodeName(path) + QByteArrayLiteral("\"/></svg>");
}

class HostileRoutesTest : public FileLoadFixture {
protected:
    // A shorter deadline than the program's own keeps each row's answer
    // well inside its bound on a busy machine; the child decoder's tests
    // hold the real one.
    void SetUp() override
    {
        FileLoadFixture::SetUp();
        childimagedecodertesting::setWallDeadline(kChildDeadlineMs);
    }
    void TearDown() override
    {
        childimagedecodertesting::setWallDeadline(0);
        FileLoadFixture::TearDown();
    }
    static constexpr int kChildDeadlineMs = 3000;

    void open()
    {
        main_ = makeWindow();
        handler_ = main_->fileHandler();
    }

    static void drop(QMimeData* data)
    {
        QDropEvent event(QPointF(5, 5), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
        WorkspaceHooks::dropImage(&event);
    }

    // Takes the route and waits for its answer: the image opened or a
    // message shown, and no load running. False when none came in time.
    bool answered(const std::function<void()>& route)
    {
        messages_.clear();
        const OvSourceImage* before = GmModel::instance()->sourceImage();
        route();
        return QTest::qWaitFor(
            [&] {
                return !handler_->isLoadingImage() &&
                       (!messages_.empty() || GmModel::instance()->sourceImage() != before);
            },
            kAnswerMs);
    }

    // The image open under that name (a file's by its canonical path).
    bool opened(const QString& name) const
    {
        const OvSourceImage* source = GmModel::instance()->sourceImage();
        if (!source || !messages_.empty())
            return false;
        const QString canonical = QFileInfo(name).canonicalFilePath();
        return source->fileName() == name ||
               (!canonical.isEmpty() && QFileInfo(source->fileName()).canonicalFilePath() == canonical);
    }

    struct Route {
        const char* name;
        std::function<void(const QString& path, const QByteArray& bytes, const QByteArray& type)> take;
    };

    std::vector<Route> routes()
    {
        return {
            {"File > Open",
             [this](const QString& path, const QByteArray&, const QByteArray&) {
                 fileAnswers_.push_back(path);
                 main_->action(OvMainWindow::OpenAction)->trigger();
             }},
            {"local drop",
             [](const QString& path, const QByteArray&, const QByteArray&) {
                 QMimeData data;
                 data.setUrls({QUrl::fromLocalFile(path)});
                 drop(&data);
             }},
            {"web drop",
             [this](const QString& path, const QByteArray& bytes, const QByteArray& type) {
                 const QByteArray name = '/' + QFileInfo(path).fileName().toUtf8();
                 server_.setReply(name, ScriptedReply{200, "OK", type, bytes});
                 QMimeData data;
                 data.setUrls({QUrl(server_.url(QString::fromUtf8(name)))});
                 drop(&data);
             }},
            // Encoded data dragged from another program: no name, no file.
            {"image data",
             [](const QString&, const QByteArray& bytes, const QByteArray& type) {
                 QMimeData data;
                 data.setData(QString::fromLatin1(type), bytes);
                 data.setData(QStringLiteral("application/x-qt-image"), bytes);
                 drop(&data);
             }},
            // The project holding the file is written beside it beforehand.
            {"Load Project",
             [this](const QString& path, const QByteArray&, const QByteArray&) {
                 fileAnswers_.push_back(path + QStringLiteral(".qovp"));
                 main_->action(OvMainWindow::LoadProjectAction)->trigger();
             }},
        };
    }

    enum Outcome { Refused, Opens, Either };
    struct Row {
        QString label;
        QString name;
        QByteArray bytes;
        Outcome outcome;
    };

    // The hostile files: two of ours, then the reproducers, the costly ones
    // at sizes that still take their route's whole way; the drawings name
    // the FIFO.
    std::vector<Row> hostileRows(const QString& fifo)
    {
        const QString folder = path(QString());
        std::vector<Row> rows = {
            {QStringLiteral("drawing naming a FIFO"), QStringLiteral("names-fifo.svg"), drawingNaming(fifo), Refused},
            {QStringLiteral("TGA with an ID field"), QStringLiteral("with-id.tga"), tgaWithIdField(), Opens},
        };
        hostileimages::HostileSizes sizes;
        sizes.pictureSide = 600;
        sizes.usedSide = 400;
        sizes.uses = 100;
        sizes.iconEntries = 500;
        sizes.iconMemberBytes = 16 << 10;
        sizes.icnsSignatures = 1000;
        QDir(folder).mkdir(QStringLiteral("made"));
        for (const hostileimages::HostileFile& made :
             hostileimages::writeHostileFiles(folder + QStringLiteral("/made"), fifo, sizes)) {
            QFile file(made.path);
            EXPECT_TRUE(file.open(QIODevice::ReadOnly));
            const QString name = QFileInfo(made.path).fileName();
            const bool refused =
                name.startsWith(QLatin1String("text-chunk")) || name.startsWith(QLatin1String("short"));
            rows.push_back({made.label, name, file.readAll(), refused ? Refused : Either});
        }
        // The reproducers at the sizes that cost the toolkit's readers
        // seconds to hours: answered only because such decodes run in a
        // child that Cancel and a deadline end.
        rows.push_back({QStringLiteral("25-byte ICNS"), QStringLiteral("short-toc.icns"), hostileimages::icnsOfShortToc(),
                        Either});
        rows.push_back({QStringLiteral("nested uses, 8 levels"), QStringLiteral("nested-uses.svg"),
                        hostileimages::drawingOfNestedUses(8), Either});
        rows.push_back({QStringLiteral("three 11400 x 11400 pictures"), QStringLiteral("large-pictures-11400.svg"),
                        hostileimages::drawingOfLargePictures(3, 11400), Either});
        return rows;
    }


    // The content type a web server or a drag gives the file.
    static QByteArray typeOf(const QString& file)
    {
        const QString suffix = QFileInfo(file).suffix();
        return "image/" + (suffix == QLatin1String("svg") ? QByteArray("svg+xml") : suffix.toLatin1());
    }

    OvMainWindow* main_ = nullptr;
    FileHandler* handler_ = nullptr;
    LoopbackServer server_;
};

// Each hostile file on each route: answered within seconds, with a bounded
// peak, and the window's thread never opens it. Before every route reached
// the one checked decode on the worker, a drop sized the file on the
// window's thread (the text chunk held it tens of seconds and 2 GB) and a
// web drop of a drawing naming a FIFO blocked in its open().
TEST_F(HostileRoutesTest, HostileFilesOnEveryRouteAnswerBoundedAndOpenNothingElse)
{
    open();
    const QString fifo = path(QStringLiteral("outside.fifo"));
    ASSERT_TRUE(hostileimages::makeFifo(fifo));
    const QString folder = path(QString());
    std::vector<Row> rows;
    ASSERT_NO_FATAL_FAILURE(rows = hostileRows(fifo));
    for (const Row& row : rows) {
        const QString file = hostileimages::writeInto(folder, row.name, row.bytes);
        ASSERT_FALSE(file.isEmpty());
        const QByteArray project = projectholding::projectHolding(row.bytes);
        ASSERT_FALSE(hostileimages::writeInto(folder, row.name + QStringLiteral(".qovp"), project).isEmpty());
        const QByteArray type = typeOf(file);
        for (const Route& route : routes()) {
            SCOPED_TRACE(row.label.toStdString() + " by " + route.name);
            waitUntilIdle();
            GmModel::instance()->closeImage();
            const qint64 peakBefore = peakKilobytes();
            OpenWatch opens({file, file + QStringLiteral(".qovp"), fifo});
            // Its own watch: a route that opens the FIFO fails this row
            // within seconds and leaves the next rows to answer for themselves.
            hostileimages::FifoWatch fifoWatch(fifo);
            ASSERT_TRUE(answered([&] { route.take(file, row.bytes, type); }));
            EXPECT_LT(peakKilobytes() - peakBefore, kPeakKilobytes);
            EXPECT_EQ(opens.onWatchingThread(), 0);
            EXPECT_FALSE(fifoWatch.opened());
            const bool web = std::string(route.name) == "web drop";
            const bool data = std::string(route.name) == "image data";
            // A project's pictures are PNGs.
            const bool project = std::string(route.name) == "Load Project";
            if (row.outcome == Opens && !project) {
                EXPECT_TRUE(opened(data ? QString() : web ? row.name : file));
                ASSERT_NE(GmModel::instance()->sourceImage(), nullptr);
                EXPECT_EQ(GmModel::instance()->sourceImage()->fullImage().size(), QSize(4, 2));
            } else if (row.outcome == Refused || project) {
                EXPECT_EQ(messages_.size(), 1u);
            }
            // A refusal names what it refused, data without a name too.
            if (data && !messages_.empty()) {
                EXPECT_TRUE(messages_[0].text.contains(QStringLiteral("dropped image data")))
                    << messages_[0].text.toStdString();
            }
        }
    }
    // The window answers throughout, and an ordinary photo opens after.
    QImage photo(16, 16, QImage::Format_RGB32);
    photo.fill(Qt::darkGreen);
    const QString ordinary = path(QStringLiteral("photo.png"));
    ASSERT_TRUE(photo.save(ordinary));
    for (const Route& route : routes()) {
        if (std::string(route.name) == "Load Project")
            continue;
        SCOPED_TRACE(route.name);
        waitUntilIdle();
        GmModel::instance()->closeImage();
        QByteArray bytes;
        {
            QFile file(ordinary);
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            bytes = file.readAll();
        }
        ASSERT_TRUE(answered([&] { route.take(ordinary, bytes, "image/png"); }));
        const std::string name = route.name;
        EXPECT_TRUE(opened(name == "web drop" ? QStringLiteral("photo.png") : name == "image data" ? QString() : ordinary));
    }
    waitUntilIdle();
}

// Each hostile file's load cancelled at several moments (as soon as it
// runs, as its busy state shows, a second after), then an ordinary photo
// by File > Open: it opens within 5 s. A reader that a Cancel could not
// end held every later load ("waiting for a cancelled load to stop").
TEST_F(HostileRoutesTest, AfterACancelledHostileLoadAPhotoOpensAtOnce)
{
    open();
    const QString fifo = path(QStringLiteral("outside.fifo"));
    ASSERT_TRUE(hostileimages::makeFifo(fifo));
    const QString folder = path(QString());
    QImage photo(16, 16, QImage::Format_RGB32);
    photo.fill(Qt::darkGreen);
    const QString ordinary = path(QStringLiteral("photo.png"));
    ASSERT_TRUE(photo.save(ordinary));
    std::vector<Row> rows;
    ASSERT_NO_FATAL_FAILURE(rows = hostileRows(fifo));
    enum Moment { AtOnce, WhenShown, Late };
    QAction* cancel = main_->action(OvMainWindow::CancelAction);
    for (const Row& row : rows) {
        const QString file = hostileimages::writeInto(folder, row.name, row.bytes);
        ASSERT_FALSE(file.isEmpty());
        for (const Route& route : routes()) {
            // The loads behind every route are the same: a file's and a drop's.
            const std::string name = route.name;
            if (name != "File > Open" && name != "local drop")
                continue;
            for (const Moment moment : {AtOnce, WhenShown, Late}) {
                SCOPED_TRACE(row.label.toStdString() + " by " + name + " cancelled " +
                             (moment == AtOnce ? "at once" : moment == WhenShown ? "when shown" : "late"));
                waitUntilIdle();
                GmModel::instance()->closeImage();
                messages_.clear();
                hostileimages::FifoWatch fifoWatch(fifo);
                route.take(file, row.bytes, typeOf(file));
                auto ended = [&] { return !messages_.empty() || GmModel::instance()->sourceImage(); };
                if (moment == AtOnce) {
                    ASSERT_TRUE(QTest::qWaitFor([&] { return handler_->isLoadingImage() || ended(); }, kAnswerMs));
                    handler_->cancelImageLoad();
                } else {
                    ASSERT_TRUE(QTest::qWaitFor([&] { return cancel->isEnabled() || ended(); }, kAnswerMs));
                    if (moment == Late)
                        QTest::qWait(1000);
                    if (handler_->isLoadingImage())
                        cancel->trigger();
                }
                ASSERT_TRUE(QTest::qWaitFor([&] { return !handler_->isLoadingImage(); }, kAnswerMs));
                GmModel::instance()->closeImage();
                messages_.clear();
                fileAnswers_.push_back(ordinary);
                main_->action(OvMainWindow::OpenAction)->trigger();
                EXPECT_TRUE(QTest::qWaitFor([&] { return opened(ordinary); }, 5000))
                    << main_->statusBar()->currentMessage().toStdString();
                ASSERT_TRUE(QTest::qWaitFor([&] { return !handler_->isLoadingImage(); }, kAnswerMs));
            }
        }
    }
    waitUntilIdle();
}

// A name that is not UTF-8 (byte 0xE9, as a Latin-1 system writes "é")
// opens on every route that names a file: the name is kept as its bytes.
TEST_F(HostileRoutesTest, ANameThatIsNotUtf8OpensOnEveryRoute)
{
    // The window keeps names as bytes from its start.
    open();
    const QByteArray folder = QFile::encodeName(path(QString()));
    const QByteArray bytes = folder + "/caf\xE9.png";
    const QString name = QFile::decodeName(bytes);
    ASSERT_EQ(QFile::encodeName(name), bytes);
    QImage photo(12, 8, QImage::Format_RGB32);
    photo.fill(Qt::darkBlue);
    ASSERT_TRUE(photo.save(name, "PNG"));
    ASSERT_EQ(::access(bytes.constData(), R_OK), 0);
    QSettings().setValue(QStringLiteral("FileHandling/RecentFiles"), QStringList{name});
    // A window started with it in Recent Files.
    delete main_;
    open();
    const struct {
        const char* name;
        std::function<void()> take;
    } routes[] = {
        {"File > Open",
         [&] {
             fileAnswers_.push_back(name);
             main_->action(OvMainWindow::OpenAction)->trigger();
         }},
        {"command line", [&] { handler_->loadFile(name); }},
        {"Recent Files", [&] { main_->recentFilesMenu()->actions().at(0)->trigger(); }},
        // As a file manager writes the address: the byte percent-encoded.
        {"drop",
         [&] {
             QMimeData data;
             data.setUrls({QUrl::fromEncoded("file://" + bytes.toPercentEncoding("/"))});
             drop(&data);
         }},
        // As the toolkit writes it from the name.
        {"drop of the toolkit's address",
         [&] {
             QMimeData data;
             data.setUrls({QUrl::fromLocalFile(name)});
             drop(&data);
         }},
    };
    for (const auto& route : routes) {
        SCOPED_TRACE(route.name);
        waitUntilIdle();
        GmModel::instance()->closeImage();
        ASSERT_TRUE(answered(route.take));
        EXPECT_TRUE(opened(name)) << (messages_.empty() ? std::string() : messages_[0].text.toStdString());
        EXPECT_EQ(handler_->recentFiles().value(0), QFileInfo(name).canonicalFilePath());
    }
    waitUntilIdle();
}

}  // namespace

}  // namespace hostile_routes_test
