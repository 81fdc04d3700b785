// A change of the Workspace Resolution cancelled at each of its moments,
// through the main window (Qt offscreen, real engine): how long from Cancel
// to a usable document (back at the factor of before with its edges, the
// queue idle), whether Cancel was enabled when pressed, and the peak memory.
// A full change, not cancelled, is timed first for comparison.
//
// After Yes, the window should say at once that the change runs, with
// Cancel usable: the full change also prints when the status bar was first
// painted with a text and Cancel enabled, and how long the choice held the
// window's thread.
//
// Usage: resolution_cancel_bench IMAGE FROM TO [full]   (factors 1, 2, 4 or 8;
// "full": the full change only, no cancels)
#include "DocumentBench.h"

#include "files/FileHandler.h"
#include "dialogs/ShellPrompts.h"
#include "model/GmBrushing.h"
#include "model/GmModel.h"
#include "model/OvSourceImage.h"
#include "model/SegmentationStuff.h"
#include "model/ZeCmdAnalyseImage.h"
#include "model/ZeCmdBeginSession.h"
#include "model/ZeCmdNewStatusImage.h"
#include "model/ZeCmdSelect.h"
#include "model/ZembraThread.h"
#include "shell/OvMainWindow.h"
#include "workspace/ViewOptions.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QStatusBar>
#include <QTest>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <sys/resource.h>
#include <time.h>

namespace {

enum Moment { AtOnce, NewStatusImage, BeginSession, EdgesBegun, EdgesHalfway, Twice };
const char* const kMomentNames[] = {"at once (first moment)", "Creating New Status Image", "Beginning Session",
                                    "Finding Edges, first report", "Finding Edges, 50 %",
                                    "twice (again while going back)"};

// A document left without edges is reported after this many seconds.
constexpr int kUsableWithin = 120;

bool idle(ZembraThread* thread)
{
    return QTest::qWaitFor([&] { return !thread->isBusy() && thread->isQueueEmpty(); }, 3600 * 1000);
}

long peakMegabytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024;
}

long residentMegabytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong() / 1024;
    return -1;
}

void choose(int factor)
{
    ViewOptions::instance()->resolutionCombo()->setCurrentText(QStringLiteral("1:%1").arg(factor));
}

bool settledAt(OvMainWindow* window, int factor)
{
    GmModel* model = GmModel::instance();
    if (model->resolution() != factor) {
        choose(factor);
        if (!idle(window->zembraThread()))
            return false;
    }
    return model->resolution() == factor && model->imageSmeg()->hasAnalysedSession();
}

// A Keep stroke down the working image, so that there are statuses to keep.
void keepStroke(OvMainWindow* window)
{
    GmModel* model = GmModel::instance();
    const QSize size = model->sourceImage()->fullImage().size() / model->resolution();
    auto* brushing = new GmBrushing(model, QColor(255, 255, 0));
    brushing->brushing().beginStroke(QPointF(size.width() / 3, size.height() / 10));
    brushing->brushing().extendStroke(QPointF(size.width() / 3, size.height() * 9 / 10));
    window->zembraThread()->submit(new ZeCmdSelect(model, brushing, 15, ZE_KEEP, ZE_SELECT_PAINT, 0.0f, 0));
    idle(window->zembraThread());
}

// One change from `from` to `to` cancelled at `moment`. Prints the time
// from the press to a usable document.
void cancelAt(OvMainWindow* window, int from, int to, Moment moment)
{
    GmModel* model = GmModel::instance();
    ZembraThread* thread = window->zembraThread();
    QAction* cancel = window->action(OvMainWindow::CancelAction);
    if (!settledAt(window, from)) {
        std::printf("%-32s  could not settle at 1:%d\n", kMomentNames[moment], from);
        return;
    }
    keepStroke(window);

    QElapsedTimer clock;
    bool pressed = false, enabled = false, pressNext = false, again = false;
    int analysesAfter = 0;
    auto press = [&] {
        pressed = true;
        enabled = cancel->isEnabled();
        clock.start();
        cancel->trigger();
    };
    QObject scope;
    QObject::connect(thread, &ZembraThread::commandStarted, &scope, [&](ZembraCommand* command) {
        if (pressed) {
            if (dynamic_cast<ZeCmdAnalyseImage*>(command))
                ++analysesAfter;
            return;
        }
        if (model->resolution() == to &&
            ((moment == NewStatusImage && dynamic_cast<ZeCmdNewStatusImage*>(command)) ||
             (moment == BeginSession && dynamic_cast<ZeCmdBeginSession*>(command))))
            pressNext = true;
    });
    QObject::connect(
        thread, &ZembraThread::commandStarted, &scope,
        [&](ZembraCommand*) {
            if (pressNext && !pressed)
                press();
            else if (pressed && moment == Twice && !again) {
                again = true;
                cancel->trigger();
            }
        },
        Qt::QueuedConnection);
    QObject::connect(
        thread, &ZembraThread::commandProgress, &scope,
        [&](int percent, void*) {
            if (pressed || model->resolution() != to || !model->imageSmeg()->isAnalysing())
                return;
            if (moment == EdgesBegun || moment == Twice || (moment == EdgesHalfway && percent >= 50))
                press();
        },
        Qt::QueuedConnection);
    choose(to);
    if (moment == AtOnce)
        press();
    const bool usable = QTest::qWaitFor(
        [&] {
            return pressed && !model->resolutionChangePending() && !thread->isBusy() && thread->isQueueEmpty() &&
                   model->imageSmeg()->hasAnalysedSession();
        },
        kUsableWithin * 1000);
    const double seconds = clock.isValid() ? clock.elapsed() / 1e3 : -1.0;
    const bool back = model->resolution() == from;
    std::printf("%-32s  Cancel %s; %s after %.2f s; analyses after Cancel %d; resident %ld MB\n",
                kMomentNames[moment], enabled ? "enabled" : "GREY", !usable ? "NOT USABLE (no edges)"
                                                                            : back ? "back and usable"
                                                                                   : "IGNORED, change completed",
                seconds, analysesAfter, residentMegabytes());
    std::fflush(stdout);
}

// The CPU time of the calling thread: on a loaded machine it says more
// about the work done than the wall clock does.
double threadCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

// The first paint of the status bar showing a text with Cancel enabled.
class FirstBusyPaint : public QObject {
public:
    explicit FirstBusyPaint(OvMainWindow* window) : window_(window)
    {
        window->statusBar()->installEventFilter(this);
    }
    // Seconds from the clock's start, -1 when it never came.
    double seconds(const QElapsedTimer& clock) const { return at_ < 0 ? -1.0 : (at_ - clock.msecsSinceReference()) / 1e3; }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        QAction* cancel = window_->action(OvMainWindow::CancelAction);
        if (at_ < 0 && event->type() == QEvent::Paint && !window_->statusBar()->currentMessage().isEmpty() &&
            cancel && cancel->isEnabled()) {
            QElapsedTimer now;
            now.start();
            at_ = now.msecsSinceReference();
        }
        return false;
    }

private:
    OvMainWindow* window_;
    qint64 at_ = -1;
};

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s IMAGE FROM TO\n", argv[0]);
        return 2;
    }
    const int from = std::atoi(argv[2]), to = std::atoi(argv[3]);
    bench::chooseOffscreenPlatform();
    QTemporaryDir settings;
    bench::useSettingsFolder(settings);
    QApplication app(argc, argv);
    bench::keepWebChecksLocal();
    bench::answerDocumentQuestions();
    ShellPrompts::setMessageHook([](QMessageBox::Icon, const QString& title, const QString& text) {
        std::fprintf(stderr, "box: %s: %s\n", qPrintable(title), qPrintable(text));
    });
    ShellPrompts::setQuestionHook([](const QString&, const QString&) { return true; });

    auto* window = new OvMainWindow();
    window->resize(1600, 1000);
    window->show();
    QElapsedTimer clock;
    clock.start();
    if (!window->fileHandler()->loadImage(QString::fromLocal8Bit(argv[1])) || !idle(window->zembraThread())) {
        std::fprintf(stderr, "the image did not open\n");
        return 1;
    }
    std::printf("%s opened at 1:%d in %.2f s\n", argv[1], GmModel::instance()->resolution(), clock.elapsed() / 1e3);
    if (!settledAt(window, from)) {
        std::fprintf(stderr, "could not settle at 1:%d\n", from);
        return 1;
    }
    keepStroke(window);
    const long residentBefore = residentMegabytes();
    FirstBusyPaint shown(window);
    const double cpuBefore = threadCpuSeconds();
    clock.restart();
    choose(to);
    const double held = clock.elapsed() / 1e3;
    const double heldCpu = threadCpuSeconds() - cpuBefore;
    idle(window->zembraThread());
    std::printf("full change 1:%d -> 1:%d: %.2f s; resident %ld MB before, %ld MB after\n", from, to,
                clock.elapsed() / 1e3, residentBefore, residentMegabytes());
    std::printf("after Yes: status text and Cancel painted after %.3f s; the choice held the window's thread "
                "%.3f s (%.3f s of its CPU time)\n",
                shown.seconds(clock), held, heldCpu);
    std::fflush(stdout);
    if (argc < 5 || std::strcmp(argv[4], "full") != 0)
        for (Moment moment : {AtOnce, NewStatusImage, BeginSession, EdgesBegun, EdgesHalfway, Twice})
            cancelAt(window, from, to, moment);
    std::printf("peak resident %ld MB\n", peakMegabytes());
    GmModel::instance()->closeImage();
    idle(window->zembraThread());
    delete window;
    GmModel::destroyInstance();
    return 0;
}
