// One brush stroke segment on the canvas: a 12 MP document at working
// factor 4, brush size 400, the real engine. Each step is one mouse move
// over the canvas (the stroke grows and the dirty squares are repainted);
// the select command of the released stroke is not part of the figure.
//
// With --delete-local PHOTO the photo is opened at working factor 1 and
// analysed, a Keep stroke is painted across the middle of the image, then a
// Delete Local stroke beside it (which grows a blend band against Keep).
// The figure is each stroke's select command, from its start on the command
// thread until its result is applied, and until the queue is idle.
//
// Usage: stroke_bench [MOVES [ZOOM]] | stroke_bench --delete-local PHOTO.png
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
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>

#include <cstdio>
#include <cstdlib>
#include <cstring>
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

// A straight stroke between two image points, in ten moves.
void paintStroke(GmZoomWidget* canvas, QSize imageSize, QPointF from, QPointF to)
{
    const QPoint start = widgetPointOf(canvas, from, imageSize);
    QTest::mousePress(canvas, Qt::LeftButton, Qt::NoModifier, start);
    for (int i = 1; i <= 10; ++i) {
        const QPoint at = widgetPointOf(canvas, from + (to - from) * (i / 10.0), imageSize);
        QMouseEvent move(QEvent::MouseMove, at, Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(canvas, &move);
    }
    QTest::mouseRelease(canvas, Qt::LeftButton, Qt::NoModifier, widgetPointOf(canvas, to, imageSize));
}

int deleteLocal(const QString& photo)
{
    ZembraThread thread;
    GmModel* model = GmModel::instance();
    QWidget window;
    window.resize(1280, 1024);
    auto* view = new ImageView(model, &window);
    view->resize(window.size());
    NoTool none(model);
    none.installSlot();
    KeepExactTool keep(model);
    DeleteLocalTool deleteLocal(model);
    const auto idle = [&] { return QTest::qWaitFor([&] { return !thread.isBusy() && thread.isQueueEmpty(); }, 300000); };

    QSignalSpy begun(model, &GmModel::sessionHasBegun);
    if (!model->setImages(GmSession::ResetSettings, GmModel::OpenedImage, new OvSourceImage(photo), nullptr) ||
        !begun.wait(60000) || !idle()) {
        std::fprintf(stderr, "the photo did not open\n");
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
    model->imageSmeg()->analyse(nullptr);
    if (!idle() || !model->imageSmeg()->hasAnalysedSession()) {
        std::fprintf(stderr, "the analysis did not finish\n");
        return 1;
    }
    std::printf("%s: working factor %d, analysed in %.2f s\n", qPrintable(photo), model->resolution(),
                analysis.elapsed() / 1000.0);
    window.show();
    QCoreApplication::processEvents();
    GmZoomWidget* canvas = view->canvas();
    const QSize size = model->sourceImage()->fullImage().size();

    // Each select command from its start to its applied result.
    QElapsedTimer command;
    double commandMs = 0;
    QObject::connect(&thread, &ZembraThread::commandStarted, [&](ZembraCommand* c) {
        if (qobject_cast<ZeCmdSelect*>(c))
            command.start();
    });
    QObject::connect(&thread, &ZembraThread::commandFinished, [&](ZembraCommand* c) {
        if (qobject_cast<ZeCmdSelect*>(c))
            commandMs = command.nsecsElapsed() / 1e6;
    });
    struct Stroke {
        const char* name;
        SelectTool* tool;
        int brush;
        QPointF from, to;
    } strokes[] = {
        {"keep (exact)", &keep, 400, {0.30 * size.width(), 0.80 * size.height()}, {0.70 * size.width(), 0.80 * size.height()}},
        {"delete local", &deleteLocal, 100, {0.82 * size.width(), 0.35 * size.height()}, {0.92 * size.width(), 0.35 * size.height()}},
    };
    bool ok = true;
    for (const Stroke& stroke : strokes) {
        stroke.tool->installSlot();
        BrushingTool::setBrushSize(stroke.brush);
        QCoreApplication::processEvents();
        commandMs = -1;
        QElapsedTimer wait;
        wait.start();
        paintStroke(canvas, size, stroke.from, stroke.to);
        ok = idle() && commandMs >= 0 && ok;
        std::printf("%-14s stroke: select command %8.1f ms, until idle %8.1f ms\n", stroke.name, commandMs,
                    wait.nsecsElapsed() / 1e6);
    }
    // The statuses the strokes left, to compare builds by.
    if (const ZeImage* statuses = model->statusArray()->engineStatusImage()) {
        quint64 hash = 1469598103934665603ull;
        for (int y = 0; y < statuses->height; ++y)
            for (int x = 0; x < statuses->width; ++x)
                hash = (hash ^ statuses->pixels[size_t(y) * size_t(statuses->rowBytes) + size_t(x)]) * 1099511628211ull;
        std::printf("statuses: %d x %d, hash %016llx\n", statuses->width, statuses->height, (unsigned long long)hash);
    }
    model->closeImage();
    return ok && idle() ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc > 2 && std::strcmp(argv[1], "--delete-local") == 0)
        return deleteLocal(QString::fromLocal8Bit(argv[2]));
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
