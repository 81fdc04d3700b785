// One brush stroke segment on the canvas: a 12 MP document at working
// factor 4, brush size 400, the real engine. Each step is one mouse move
// over the canvas (the stroke grows and the dirty squares are repainted);
// the select command of the released stroke is not part of the figure.
#include "model/DocumentHooks.h"
#include "model/GmModel.h"
#include "model/OvSourceImage.h"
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

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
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
