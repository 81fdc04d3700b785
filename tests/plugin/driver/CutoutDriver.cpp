// Stands in for a person at the program in the full hand-over test: the real
// program object starts from the plug-in's command line, then this driver
// runs the analysis, paints keep on the left edge and drop on the right
// edge, creates the cut-out and chooses Save and Apply. The exit status is
// the program's hand-off status, as in a real run.
#include "model/GmBrushing.h"
#include "model/GmModel.h"
#include "model/OvSourceImage.h"
#include "model/SegmentationStuff.h"
#include "model/ZeCmdSelect.h"
#include "model/ZembraThread.h"
#include "shell/DistributorCustomisation.h"
#include "shell/OvAppStandAlone.h"
#include "shell/OvMainWindow.h"
#include "files/StartMode.h"
#include "workspace/BrushingTool.h"

#include "zembra.h"

#include <QStandardPaths>
#include <QTest>
#include <QTimer>

#include <cstdio>
#include <new>

namespace {

bool waitIdle()
{
    ZembraThread* thread = ZembraThread::instance();
    return thread && QTest::qWaitFor([thread] { return !thread->isBusy() && thread->isQueueEmpty(); }, 120000);
}

bool stroke(int status, double x, int height)
{
    BrushingTool::setBrushSize(8);
    auto* s = new GmBrushing(GmModel::instance(), QColor(255, 255, 0));
    s->brushing().beginStroke(QPointF(x, 1));
    s->brushing().extendStroke(QPointF(x, height - 1));
    ZembraThread::instance()->submit(new ZeCmdSelect(GmModel::instance(), s, 15, status, ZE_SELECT_PAINT, 0.0f, 0));
    return waitIdle();
}

// Any failure leaves the window open; closing it then reports the status
// the close sequence decides, and the driver says why on standard error.
void drive()
{
    GmModel* model = GmModel::instance();
    OvMainWindow* window = OvMainWindow::instance();
    if (!window || !model->sourceImage() || !waitIdle()) {
        std::fprintf(stderr, "driver: no document\n");
        QCoreApplication::exit(3);
        return;
    }
    model->imageSmeg()->analyse();
    const int width = model->sourceImage()->fullImage().width();
    const int height = model->sourceImage()->fullImage().height();
    if (!waitIdle() || !stroke(ZE_KEEP, 3, height) || !stroke(ZE_DROP, width - 3, height)) {
        std::fprintf(stderr, "driver: painting failed\n");
        QCoreApplication::exit(3);
        return;
    }
    window->generateMaskSlot();
    if (!waitIdle()) {
        std::fprintf(stderr, "driver: no cut-out\n");
        QCoreApplication::exit(3);
        return;
    }
    window->saveAndApplySlot();
}

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Settings of the test's own, and no update or news request.
    QStandardPaths::setTestModeEnabled(true);
    DistributorCustomisation offline;
    offline.checkForUpdates = false;
    offline.latestNews = false;
    setDistributorCustomisation(offline);
    try {
        OvAppStandAlone app(selectStartMode(argc, argv));
        app.init(argc, argv);
        QTimer::singleShot(0, drive);
        const int result = app.run();
        return result == 3 ? 3 : app.handOffStatus();
    } catch (const std::bad_alloc&) {
        return 11;
    } catch (...) {
        return 12;
    }
}
