// One brush stroke segment on the canvas: a 12 MP document at working
// factor 4, brush size 400, the real engine. Each step is one mouse move
// over the canvas (the stroke grows and the dirty squares are repainted);
// the select command of the released stroke is not part of the figure.
//
// With --delete-local PHOTO the photo is opened at working factor 1 and
// analysed, and painted as a user does: Keep Local across the subject (the
// trimap beside the photo says where it is), then Delete Local on the
// background right along the subject's border, at places spread around it;
// with Keep present, each of those runs the blend band step too. The figure is the user's
// wait from the mouse release to the end of the canvas repaint showing the
// result, split at the command's start, its end on the command thread and
// the status display's refresh. The statuses' hash compares builds.
//
// Usage: stroke_bench [MOVES [ZOOM]]
//        stroke_bench --delete-local PHOTO.png [TRIMAP.png [DELETE_STROKES]]
#include "model/DocumentHooks.h"
#include "model/GmModel.h"
#include "model/GmStatusArray.h"
#include "model/OvSourceImage.h"
#include "model/SegmentationStuff.h"
#include "model/ZeCmdSelect.h"
#include "model/ZembraThread.h"
#include "workspace/BrushingTool.h"
#include "workspace/GmZoomWidget.h"
#include "workspace/ImageView.h"
#include "workspace/MaskBrushes.h"
#include "workspace/NoTool.h"
#include "workspace/OvWorkspace.h"

#include "BenchSupport.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

QImage photoLike(int width, int height)
{
    QImage image(width, height, QImage::Format_RGBA8888);
    for (int y = 0; y < height; ++y) {
        uchar* row = image.scanLine(y);
        for (int x = 0; x < width; ++x) {
            row[4 * x] = uchar((x * 7 + y * 3) & 255);
            row[4 * x + 1] = uchar((x / 16 + y / 9) * 11 & 255);
            row[4 * x + 2] = uchar(x < width / 2 ? 40 : 210);
            row[4 * x + 3] = 255;
        }
    }
    return image;
}

// The widget point over an image point.
QPoint widgetPointOf(const GmZoomWidget* canvas, QPointF imagePoint, QSize imageSize)
{
    const QRect r = canvas->imageRect();
    return r.topLeft() + QPoint(int(imagePoint.x() * r.width() / imageSize.width()),
                                int(imagePoint.y() * r.height() / imageSize.height()));
}

// Where the subject is: the trimap beside the photo (255 Keep, 0 Drop).
struct Subject {
    bench::Image trimap;
    QPointF centre;

    bool background(int x, int y) const
    {
        return x >= 0 && y >= 0 && x < trimap.width && y < trimap.height &&
               trimap.pixels[size_t(y) * size_t(trimap.width) + size_t(x)] == 0;
    }
    bool keep(int x, int y) const
    {
        return x >= 0 && y >= 0 && x < trimap.width && y < trimap.height &&
               trimap.pixels[size_t(y) * size_t(trimap.width) + size_t(x)] == 255;
    }

    // Along the ray from the centre at `degrees`: the outermost pixel for
    // which `inPart` holds, moved `shift` further out.
    template <class InPart>
    bool rayPoint(double degrees, double shift, InPart inPart, QPointF* at) const
    {
        const double dx = std::cos(degrees * M_PI / 180), dy = std::sin(degrees * M_PI / 180);
        double last = -1;
        for (double t = 0;; t += 1) {
            const int x = int(centre.x() + t * dx), y = int(centre.y() + t * dy);
            if (x < 0 || y < 0 || x >= trimap.width || y >= trimap.height)
                break;
            if (inPart(x, y))
                last = t;
        }
        const double t = last + shift;
        const QPointF p(centre.x() + t * dx, centre.y() + t * dy);
        if (last < 0 || t < 0)
            return false;
        *at = p;
        return true;
    }
};

bool findSubject(const QString& trimapPath, Subject* subject)
{
    try {
        subject->trimap = bench::readPng(trimapPath.toStdString(), 1);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return false;
    }
    double sx = 0, sy = 0, n = 0;
    for (int y = 0; y < subject->trimap.height; ++y)
        for (int x = 0; x < subject->trimap.width; ++x)
            if (subject->keep(x, y)) {
                sx += x;
                sy += y;
                n += 1;
            }
    if (n == 0)
        return false;
    subject->centre = QPointF(sx / n, sy / n);
    return true;
}

// A stroke through image points, one mouse move a point.
void paintPolyline(GmZoomWidget* canvas, QSize imageSize, const std::vector<QPointF>& points)
{
    QTest::mousePress(canvas, Qt::LeftButton, Qt::NoModifier, widgetPointOf(canvas, points.front(), imageSize));
    for (size_t i = 1; i < points.size(); ++i) {
        QMouseEvent move(QEvent::MouseMove, widgetPointOf(canvas, points[i], imageSize), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(canvas, &move);
    }
}

// Times the last paint of one widget: the end of its paint event.
class PaintClock : public QApplication {
public:
    using QApplication::QApplication;
    QWidget* watched = nullptr;
    QElapsedTimer clock;
    qint64 lastPaintEnd = -1;

    bool notify(QObject* receiver, QEvent* event) override
    {
        const bool paint = receiver == watched && event->type() == QEvent::Paint;
        const bool done = QApplication::notify(receiver, event);
        if (paint)
            lastPaintEnd = clock.nsecsElapsed();
        return done;
    }
};

struct StatusSummary {
    long long keep = 0, drop = 0, blend = 0;
    unsigned long long hash = 1469598103934665603ull;
};

StatusSummary summarise(const ZeImage* statuses)
{
    StatusSummary s;
    for (int y = 0; statuses && y < statuses->height; ++y)
        for (int x = 0; x < statuses->width; ++x) {
            const uint8_t v = statuses->pixels[size_t(y) * size_t(statuses->rowBytes) + size_t(x)];
            s.hash = (s.hash ^ v) * 1099511628211ull;
            s.keep += (v & ZE_KEEP) != 0;
            s.drop += (v & ZE_DROP) != 0;
            s.blend += (v & ZE_BLEND) != 0;
        }
    return s;
}

int deleteLocal(PaintClock& app, const QString& photo, const QString& trimapPath, int strokeCount)
{
    Subject subject;
    if (!findSubject(trimapPath, &subject)) {
        std::fprintf(stderr, "no Keep pixels in %s\n", qPrintable(trimapPath));
        return 1;
    }
    ZembraThread thread;
    GmModel* model = GmModel::instance();
    QWidget window;
    window.resize(1280, 1024);
    auto* view = new ImageView(model, &window);
    view->resize(window.size());
    NoTool none(model);
    none.installSlot();
    KeepLocalTool keep(model);
    DeleteLocalTool deleteLocal(model);
    const auto idle = [&] { return QTest::qWaitFor([&] { return !thread.isBusy() && thread.isQueueEmpty(); }, 300000); };

    QSignalSpy begun(model, &GmModel::sessionHasBegun);
    if (!model->setImages(GmSession::ResetSettings, GmModel::OpenedImage, new OvSourceImage(photo), nullptr) ||
        !begun.wait(60000) || !idle()) {
        std::fprintf(stderr, "the photo did not open\n");
        return 1;
    }
    const QSize size = model->sourceImage()->fullImage().size();
    if (size != QSize(subject.trimap.width, subject.trimap.height)) {
        std::fprintf(stderr, "the trimap is not the photo's size\n");
        return 1;
    }
    if (model->resolution() != 1) {
        begun.clear();
        model->setResolution(1);
        if ((begun.isEmpty() && !begun.wait(60000)) || !idle()) {
            std::fprintf(stderr, "the session at working factor 1 did not begin\n");
            return 1;
        }
    }
    QElapsedTimer analysis;
    analysis.start();
    model->imageSmeg()->analyse();
    if (!idle() || !model->imageSmeg()->hasAnalysedSession()) {
        std::fprintf(stderr, "the analysis did not finish\n");
        return 1;
    }
    std::printf("%s: working factor %d, analysed in %.2f s\n", qPrintable(photo), model->resolution(),
                analysis.elapsed() / 1000.0);
    window.show();
    QCoreApplication::processEvents();
    GmZoomWidget* canvas = view->canvas();
    app.watched = canvas;
    app.clock.start();

    // Each step of the wait after the release, on one clock.
    qint64 started = -1, executed = -1, refreshed = -1;
    QObject::connect(&thread, &ZembraThread::commandStarted, [&](ZembraCommand* c) {
        if (qobject_cast<ZeCmdSelect*>(c))
            started = app.clock.nsecsElapsed();
    });
    QObject::connect(&thread, &ZembraThread::commandFinished, [&](ZembraCommand* c) {
        if (qobject_cast<ZeCmdSelect*>(c))
            executed = app.clock.nsecsElapsed();
    });
    QObject::connect(model->statusArray(), &GmStatusArray::statusChanged,
                     [&] { refreshed = app.clock.nsecsElapsed(); });

    struct Stroke {
        std::string name;
        SelectTool* tool;
        int brush;
        std::vector<QPointF> points;
    };
    std::vector<Stroke> strokes;
    // Keep Local across the subject's middle, well inside its Keep part.
    {
        const int y = int(subject.centre.y());
        int x0 = int(subject.centre.x()), x1 = x0;
        while (subject.keep(x0 - 1, y))
            --x0;
        while (subject.keep(x1 + 1, y))
            ++x1;
        const int inset = std::min(80, (x1 - x0) / 4);
        std::vector<QPointF> points;
        for (int i = 0; i <= 10; ++i)
            points.emplace_back(x0 + inset + (x1 - x0 - 2 * inset) * i / 10.0, y);
        strokes.push_back({"keep local", &keep, 60, points});
    }
    bool ok = true;
    double worstDelete = 0, sumDelete = 0;
    int deleteCount = 0;
    const auto run = [&](const Stroke& stroke) {
        stroke.tool->installSlot();
        BrushingTool::setBrushSize(stroke.brush);
        QCoreApplication::processEvents();
        paintPolyline(canvas, size, stroke.points);
        QCoreApplication::processEvents();
        started = executed = refreshed = app.lastPaintEnd = -1;
        const qint64 release = app.clock.nsecsElapsed();
        QTest::mouseRelease(canvas, Qt::LeftButton, Qt::NoModifier, widgetPointOf(canvas, stroke.points.back(), size));
        ok = idle() && started >= 0 && executed >= 0 && ok;
        // Let the repaint the result asked for happen.
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
        const auto ms = [&](qint64 from, qint64 to) { return from >= 0 && to >= 0 ? (to - from) / 1e6 : -1.0; };
        const double total = ms(release, app.lastPaintEnd);
        const StatusSummary after = summarise(model->statusArray()->engineStatusImage());
        std::printf("%-20s release to command %6.1f ms, command %7.1f ms, result and refresh %6.1f ms, paint %6.1f ms,"
                    " release to drawn %7.1f ms (Keep %lld, Delete %lld, Blend %lld pixels)\n",
                    stroke.name.c_str(), ms(release, started), ms(started, executed), ms(executed, refreshed),
                    ms(refreshed, app.lastPaintEnd), total, after.keep, after.drop, after.blend);
        ok = total >= 0 && ok;
        if (stroke.tool == &deleteLocal) {
            worstDelete = std::max(worstDelete, total);
            sumDelete += total;
            ++deleteCount;
        }
    };
    for (const Stroke& stroke : strokes)
        run(stroke);

    // Delete Local on the background right along the subject's border, just
    // beyond its hair, each over an arc of 8 degrees, at places spread
    // around it. Keep is present, so each grows a blend band.
    const int deleteBrush = 40;
    const auto notBackground = [&subject](int x, int y) { return !subject.background(x, y); };
    std::vector<Stroke> deletes;
    for (int k = 0; k < 36 && int(deletes.size()) < strokeCount; ++k) {
        const double angle = std::fmod(5 + 70.0 * k, 360.0);
        std::vector<QPointF> points;
        for (int i = -4; i <= 4; ++i) {
            QPointF p;
            if (!subject.rayPoint(angle + i, 1 + deleteBrush / 2 + 4, notBackground, &p) ||
                !subject.background(int(p.x()), int(p.y())))
                break;
            points.push_back(p);
        }
        if (points.size() == 9)
            deletes.push_back({"delete local at " + std::to_string(int(angle)) + "°", &deleteLocal, deleteBrush, points});
    }
    for (const Stroke& stroke : deletes)
        run(stroke);
    if (deleteCount)
        std::printf("delete local, release to drawn: mean %.1f ms, worst %.1f ms over %d strokes\n",
                    sumDelete / deleteCount, worstDelete, deleteCount);
    // The statuses the strokes left, to compare builds by.
    const StatusSummary summary = summarise(model->statusArray()->engineStatusImage());
    std::printf("statuses: Keep %lld, Delete %lld, Blend %lld pixels, hash %016llx\n", summary.keep, summary.drop,
                summary.blend, summary.hash);
    model->closeImage();
    return ok && idle() ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    PaintClock app(argc, argv);
    if (argc > 2 && std::strcmp(argv[1], "--delete-local") == 0) {
        const QString photo = QString::fromLocal8Bit(argv[2]);
        const QString trimap = argc > 3 ? QString::fromLocal8Bit(argv[3])
                                        : QFileInfo(photo).dir().filePath(QStringLiteral("trimap.png"));
        return deleteLocal(app, photo, trimap, argc > 4 ? std::atoi(argv[4]) : 6);
    }
    const int moves = argc > 1 ? std::atoi(argv[1]) : 40;
    // 0: the image fitted to the window, as it opens.
    const double zoom = argc > 2 ? std::atof(argv[2]) : 0;

    ZembraThread thread;
    GmModel* model = GmModel::instance();
    QWidget window;
    window.resize(1280, 1024);
    auto* view = new ImageView(GmModel::instance(), &window);
    view->resize(window.size());
    NoTool none(GmModel::instance());
    none.installSlot();
    KeepExactTool keep(GmModel::instance());

    QSignalSpy begun(model, &GmModel::sessionHasBegun);
    auto* image = new OvSourceImage(photoLike(4000, 3000), QStringLiteral("12 MP"));
    if (!model->setImages(GmSession::ResetSettings, GmModel::OpenedImage, image, nullptr) || !begun.wait(60000)) {
        std::fprintf(stderr, "the document did not open\n");
        return 1;
    }
    const auto idle = [&] { return QTest::qWaitFor([&] { return !thread.isBusy() && thread.isQueueEmpty(); }, 60000); };
    if (!idle()) {
        std::fprintf(stderr, "the engine did not finish opening\n");
        return 1;
    }
    window.show();
    QCoreApplication::processEvents();
    keep.installSlot();
    BrushingTool::setBrushSize(400);
    if (zoom > 0) {
        view->zoomToSlot(zoom);
        QCoreApplication::processEvents();
    }
    std::printf("working factor %d, brush size %d, zoom %.3f\n", model->resolution(), BrushingTool::brushSize(),
                view->canvas()->zoom());

    GmZoomWidget* canvas = view->canvas();
    // The visible part of the image.
    const QRect r = canvas->imageRect().intersected(
        QRect(canvas->mapFrom(view, QPoint(0, 0)), view->workspace()->viewport()->size()));
    const QPoint start = r.topLeft() + QPoint(r.width() / 4, r.height() / 2);
    QTest::mousePress(canvas, Qt::LeftButton, Qt::NoModifier, start);
    QCoreApplication::processEvents();
    std::vector<double> ms;
    for (int i = 1; i <= moves; ++i) {
        const QPoint at = start + QPoint(i * r.width() / (2 * moves), (i % 2) * 6);
        QElapsedTimer timer;
        timer.start();
        QMouseEvent move(QEvent::MouseMove, at, Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(canvas, &move);
        // The repaint of the dirty squares belongs to the step.
        canvas->repaint(canvas->rect().intersected(QRect(at - QPoint(300, 300), QSize(600, 600))));
        QCoreApplication::processEvents();
        ms.push_back(timer.nsecsElapsed() / 1e6);
    }
    QTest::mouseRelease(canvas, Qt::LeftButton, Qt::NoModifier, start + QPoint(r.width() / 2, 0));
    double sum = 0, worst = 0;
    for (double v : ms) {
        sum += v;
        worst = std::max(worst, v);
    }
    std::printf("stroke segment (mouse move, stroke and repaint): mean %.2f ms, worst %.2f ms over %d moves\n",
                sum / ms.size(), worst, moves);
    const bool strokeApplied = idle();
    model->closeImage();
    return strokeApplied && idle() ? 0 : 1;
}
