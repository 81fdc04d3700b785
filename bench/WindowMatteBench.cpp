// Ctrl+U as the user meets it: a saved project in the program's main window
// (offscreen, settings in a temporary folder, the real engine), the image
// analysed, then Create Cut-out triggered `runs` times. Each run prints the
// time from the action to the engine's idle queue (the cut-out made, written
// into the document and its display), then the repaint of the canvas, now on
// the Cut-out tab; the last line gives the medians.
//
//   window_matte_bench PROJECT.qovp [runs]
#include "files/ProjectDocument.h"
#include "model/GmModel.h"
#include "model/SegmentationStuff.h"
#include "model/ZembraThread.h"
#include "shell/OvMainWindow.h"
#include "workspace/GmZoomWidget.h"

#include "BenchSupport.h"
#include "DocumentBench.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s PROJECT.qovp [runs]\n", argv[0]);
        return 2;
    }
    const int runs = std::max(1, argc > 2 ? std::atoi(argv[2]) : 3);
    bench::chooseOffscreenPlatform();
    QTemporaryDir settings;
    bench::useSettingsFolder(settings);
    QApplication app(argc, argv);
    bench::keepWebChecksLocal();
    bench::answerDocumentQuestions();
    auto* window = new OvMainWindow();
    window->show();
    ZembraThread& thread = *window->zembraThread();
    GmModel* model = GmModel::instance();
    if (!ProjectDocument::load(model, QString::fromLocal8Bit(argv[1])) || !bench::idle(thread)) {
        std::fprintf(stderr, "the project did not open\n");
        return 1;
    }
    model->imageSmeg()->analyse();
    if (!bench::idle(thread)) {
        std::fprintf(stderr, "the image was not analysed\n");
        return 1;
    }
    QAction* cutout = window->action(MainWindowActionIds::CreateCutoutAction);
    std::vector<double> toIdle, repaint;
    for (int run = 0; run < runs; ++run) {
        // The window settles first, as between a user's two presses.
        QTest::qWait(300);
        if (!cutout->isEnabled()) {
            std::fprintf(stderr, "Create Cut-out is not enabled\n");
            return 1;
        }
        QElapsedTimer clock;
        clock.start();
        cutout->trigger();
        if (!bench::idle(thread) || model->cutoutGeneration() != thread.changeCounter()) {
            std::fprintf(stderr, "the cut-out failed\n");
            return 1;
        }
        toIdle.push_back(clock.nsecsElapsed() / 1e9);
        clock.restart();
        for (GmZoomWidget* canvas : window->findChildren<GmZoomWidget*>())
            if (canvas->isVisible())
                canvas->repaint();
        repaint.push_back(clock.nsecsElapsed() / 1e9);
        std::printf("Ctrl+U to idle %.3f s, repaint %.3f s\n", toIdle.back(), repaint.back());
    }
    std::printf("median of %d: Ctrl+U to idle %.3f s, repaint %.3f s\n", runs, bench::median(toIdle),
                bench::median(repaint));
    delete window;
    return 0;
}
