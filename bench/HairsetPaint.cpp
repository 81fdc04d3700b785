// A project of the hair set painted the way a user paints it: the real main
// window on the offscreen platform with the real engine, the photo opened,
// the workspace resolution chosen, then Keep Local over head and body,
// Delete Local round the subject with Protect Keep ticked, optionally a
// Blend band along the hair with the Blend Exact brush, a rectangle or
// polygon patch over the head, Complex Hair Blending ticked in Patch
// Properties, and Save Project. Every stroke is mouse events on the canvas;
// the paths come from the photo's known alpha with a person's imprecision
// (HairsetStrokes).
//
//   hairset_paint IMAGE.png ALPHA_GT.png OUT.qovp FACTOR careful|careless
//                 band|noband GAP rect|poly SEED [SHOT.png [HAIR.png]]
//
// FACTOR: the workspace resolution (1 or 4). GAP: image pixels of background
// beside the hair left unpainted. SHOT: a screenshot of the window at the end.
// HAIR: the strands' own coverage (hairset_render's hair.png): the band and
// the patch then cover the hair lying over the body too.
#include "files/FileHandler.h"
#include "model/DocumentHooks.h"
#include "model/GmModel.h"
#include "model/GmRegion.h"
#include "model/GmStatusArray.h"
#include "model/SegmentationStuff.h"
#include "model/StreamTypes.h"
#include "model/ZembraThread.h"
#include "dialogs/ShellPrompts.h"
#include "options/RegionBlendOptsWidget.h"
#include "options/RegionalProperties.h"
#include "shell/OvMainWindow.h"
#include "workspace/BrushingTool.h"
#include "workspace/GmZoomWidget.h"
#include "workspace/ImageView.h"
#include "workspace/MaskBrushes.h"
#include "workspace/RegionPolyTool.h"
#include "workspace/RegionRectTool.h"
#include "workspace/ViewOptions.h"

#include "BenchSupport.h"
#include "DocumentBench.h"
#include "HairsetStrokes.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QMouseEvent>
#include <QSettings>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

bool idle(OvMainWindow* window)
{
    ZembraThread* thread = window->zembraThread();
    return QTest::qWaitFor([&] { return !thread->isBusy() && thread->isQueueEmpty(); }, 3600 * 1000);
}

template <class Tool>
Tool* toolOf(OvMainWindow* window)
{
    return qobject_cast<Tool*>(window->toolOfClass(Tool::staticMetaObject.className()));
}

// The canvas as the mouse meets it: image points to widget points.
struct Canvas {
    GmZoomWidget* widget;
    QPoint at(const QPointF& image) const
    {
        return widget->imageRect().topLeft() + QPoint(int(std::lround(image.x() * widget->zoom())),
                                                      int(std::lround(image.y() * widget->zoom())));
    }
    void send(QEvent::Type type, const QPoint& p, bool held) const
    {
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, p, widget->mapToGlobal(p), button, held ? Qt::LeftButton : Qt::NoButton,
                          Qt::NoModifier);
        QApplication::sendEvent(widget, &event);
    }
    // Press, drag through the points a few screen pixels at a time, release.
    void drag(const std::vector<QPointF>& points) const
    {
        QPoint last = at(points.front());
        send(QEvent::MouseMove, last, false);
        send(QEvent::MouseButtonPress, last, true);
        for (size_t i = 1; i < points.size(); ++i) {
            const QPoint next = at(points[i]);
            const int steps = std::max(1, int(std::ceil(QLineF(last, next).length() / 4.0)));
            for (int k = 1; k <= steps; ++k)
                send(QEvent::MouseMove, last + (next - last) * k / steps, true);
            last = next;
        }
        send(QEvent::MouseButtonRelease, last, false);
    }
    void click(const QPointF& p, bool twice) const
    {
        send(QEvent::MouseMove, at(p), false);
        send(QEvent::MouseButtonPress, at(p), true);
        send(QEvent::MouseButtonRelease, at(p), false);
        if (twice) {
            send(QEvent::MouseButtonDblClick, at(p), true);
            send(QEvent::MouseButtonRelease, at(p), false);
        }
    }
};

// Working pixels whose image pixels all have the true alpha `value` (0: clear
// background, 255: solid subject).
std::vector<uint8_t> allAlpha(const bench::Image& truth, int factor, int w, int h, uint8_t value)
{
    std::vector<uint8_t> out(size_t(w) * h, 1);
    for (int y = 0; y < truth.height; ++y)
        for (int x = 0; x < truth.width; ++x)
            if (truth.pixels[size_t(y) * truth.width + x] != value && x / factor < w && y / factor < h)
                out[size_t(y / factor) * w + x / factor] = 0;
    return out;
}

// Working pixels holding some image pixel of fractional alpha (the hair and the outline).
std::vector<uint8_t> partialAlpha(const bench::Image& truth, int factor, int w, int h)
{
    std::vector<uint8_t> out(size_t(w) * h, 0);
    for (int y = 0; y < truth.height; ++y)
        for (int x = 0; x < truth.width; ++x) {
            const uint8_t a = truth.pixels[size_t(y) * truth.width + x];
            if (a && a != 255 && x / factor < w && y / factor < h)
                out[size_t(y / factor) * w + x / factor] = 1;
        }
    return out;
}

// Working pixels of status `status` where `where` is set.
long paintedOn(const QImage& statuses, int status, const std::vector<uint8_t>& where)
{
    long n = 0;
    for (int y = 0; y < statuses.height(); ++y)
        for (int x = 0; x < statuses.width(); ++x)
            n += (statuses.constScanLine(y)[x] & status) && where[size_t(y) * statuses.width() + x];
    return n;
}

int fail(const char* what)
{
    std::fprintf(stderr, "hairset_paint: %s\n", what);
    return 1;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 10) {
        std::fprintf(stderr,
                     "usage: %s IMAGE.png ALPHA_GT.png OUT.qovp FACTOR careful|careless band|noband GAP rect|poly "
                     "SEED [SHOT.png [HAIR.png]]\n",
                     argv[0]);
        return 2;
    }
    const int factor = std::atoi(argv[4]);
    if (factor != 1 && factor != 2 && factor != 4 && factor != 8) {
        std::fprintf(stderr, "the workspace resolution is 1, 2, 4 or 8\n");
        return 2;
    }
    hairset::Style style;
    style.careless = std::strcmp(argv[5], "careless") == 0;
    style.blendBand = std::strcmp(argv[6], "band") == 0;
    style.unpaintedGap = std::atof(argv[7]);
    style.polygonPatch = std::strcmp(argv[8], "poly") == 0;
    style.seed = std::strtoull(argv[9], nullptr, 10);

    // A settings folder of its own: the user's settings stay as they are, and
    // the speed notice of Complex Hair Blending counts as already seen.
    bench::chooseOffscreenPlatform();
    QTemporaryDir settings;
    bench::useSettingsFolder(settings);
    QApplication app(argc, argv);
    bench::keepWebChecksLocal();
    QSettings().setValue(RegionBlendOptsWidget::speedWarningKey(), false);
    registerStreamTypes();
    const QString projectPath = QString::fromLocal8Bit(argv[3]);
    ShellPrompts::setMessageHook([](QMessageBox::Icon, const QString& title, const QString& text) {
        std::fprintf(stderr, "box: %s: %s\n", qPrintable(title), qPrintable(text));
    });
    ShellPrompts::setQuestionHook([](const QString&, const QString&) { return true; });
    ShellPrompts::setSaveFileHook(
        [&](const QString&, const QString&, const QString&, QString*) { return projectPath; });
    DocumentHooks::setResolutionQuestionHook([] { return true; });

    bench::Timer all;
    auto* window = new OvMainWindow();
    window->resize(1600, 1000);
    window->show();
    if (!QTest::qWaitForWindowExposed(window))
        return fail("the window was not shown");

    // Step 1: open the photo, then the workspace resolution asked for (the
    // view options' box; the edge-finding panel's Apply analyses again).
    if (!window->fileHandler()->loadImage(QString::fromLocal8Bit(argv[1])) || !idle(window))
        return fail("the photo did not open");
    GmModel* model = GmModel::instance();
    if (model->resolution() != factor) {
        ViewOptions::instance()->resolutionCombo()->setCurrentText(QStringLiteral("1:%1").arg(factor));
        if (!idle(window) || model->resolution() != factor)
            return fail("the workspace resolution was not set");
    }
    if (!model->imageSmeg()->hasAnalysedSession()) {
        model->imageSmeg()->analyse();
        if (!idle(window))
            return fail("the photo was not analysed");
    }
    all.print("open and analyse", 24);

    // Step 2: the plan, from the known alpha.
    const bench::Image truth = bench::readPng(argv[2], 1);
    bench::Image seenHair;
    if (argc > 11) {
        seenHair = bench::readPng(argv[11], 1);
        if (seenHair.width != truth.width || seenHair.height != truth.height)
            return fail("the hair map is not the size of the alpha");
    }
    const hairset::Plan plan = hairset::planPainting(truth.pixels.data(), truth.width, truth.height, style,
                                                     argc > 11 ? seenHair.pixels.data() : nullptr);
    std::printf("plan: %s\n", qPrintable(plan.summary));
    if (plan.strokes.empty() || plan.patch.size() < 2)
        return fail("nothing to paint");

    // Step 3: the strokes, each with its brush and width, as the brush size
    // box takes it (workspace pixels). Zoomed in as a person does to paint
    // near the hair (the window is no larger than the offscreen screen): a
    // screen pixel is an image pixel at 1 MP, two at 12 MP.
    Canvas canvas{window->imageView()->canvas()};
    canvas.widget->setZoom(truth.width > 2000 ? 0.5 : 1.0, true);
    QApplication::processEvents();
    // A Local stroke that floods the wrong side (Keep over a piece of the
    // background, Delete over the body) is what a person notices at once:
    // Undo, and the same area painted by hand with the Exact brush. A
    // careless one lets a smaller flood stand.
    const QImage& statuses = model->statusArray()->statusImage();
    const std::vector<uint8_t> background = allAlpha(truth, factor, statuses.width(), statuses.height(), 0);
    const std::vector<uint8_t> body = allAlpha(truth, factor, statuses.width(), statuses.height(), 255);
    const long noticed = long(statuses.width()) * statuses.height() / (style.careless ? 60 : 250);
    int undone = 0;
    bench::Timer painting;
    // One stroke through the window with its brush; false when the window failed.
    auto play = [&](const hairset::Stroke& stroke) {
        BrushingTool* tool = nullptr;
        switch (stroke.brush) {
        case hairset::Brush::KeepLocal: tool = toolOf<KeepLocalTool>(window); break;
        case hairset::Brush::KeepExact: tool = toolOf<KeepExactTool>(window); break;
        case hairset::Brush::DeleteLocal: tool = toolOf<DeleteLocalTool>(window); break;
        case hairset::Brush::DeleteExact: tool = toolOf<DeleteExactTool>(window); break;
        case hairset::Brush::BlendExact: tool = toolOf<ComplexExactTool>(window); break;
        }
        if (!tool || !tool->installSlot())
            return false;
        if (stroke.brush == hairset::Brush::DeleteLocal || stroke.brush == hairset::Brush::DeleteExact) {
            QCheckBox* protect = static_cast<SelectTool*>(tool)->protectBox(ZE_KEEP);
            if (protect && !protect->isChecked())
                QTest::mouseClick(protect, Qt::LeftButton, Qt::NoModifier, QPoint(4, protect->height() / 2));
            if (!protect || !protect->isChecked())
                return false;
        }
        BrushingTool::sizeSpinBox()->setValue(std::max(1, int(std::lround(stroke.diameter / factor))));
        canvas.drag(stroke.points);
        return idle(window);
    };
    for (hairset::Stroke stroke : plan.strokes) {
        const bool keep = stroke.brush == hairset::Brush::KeepLocal;
        const bool local = keep || stroke.brush == hairset::Brush::DeleteLocal;
        const int status = keep ? ZE_KEEP : ZE_DROP;
        const std::vector<uint8_t>& wrongSide = keep ? background : body;
        const long before = paintedOn(statuses, status, wrongSide);
        if (!play(stroke))
            return fail("a stroke could not be painted");
        if (local && paintedOn(statuses, status, wrongSide) - before > noticed) {
            window->action(OvMainWindow::UndoAction)->trigger();
            if (!idle(window))
                return fail("the undo did not finish");
            std::vector<hairset::Stroke> again = stroke.byHand;
            if (again.empty()) {
                stroke.brush = keep ? hairset::Brush::KeepExact : hairset::Brush::DeleteExact;
                again.push_back(stroke);
            }
            for (const hairset::Stroke& exact : again)
                if (!play(exact))
                    return fail("a stroke could not be painted again");
            ++undone;
        }
    }
    painting.print("strokes", 24);
    std::printf("Local strokes undone and painted again with the Exact brush: %d\n", undone);

    // Step 4: the patch over the head, Complex Hair Blending ticked in its
    // properties.
    if (style.polygonPatch) {
        if (!toolOf<RegionPolyTool>(window)->installSlot())
            return fail("the polygon tool could not be chosen");
        for (int i = 0; i < plan.patch.size(); ++i)
            canvas.click(plan.patch.at(i), i + 1 == plan.patch.size());
    } else {
        if (!toolOf<RegionRectTool>(window)->installSlot())
            return fail("the rectangle tool could not be chosen");
        canvas.drag({plan.patch.at(0), (plan.patch.at(0) + plan.patch.at(1)) / 2, plan.patch.at(1)});
    }
    if (!idle(window) || model->regions().size() != 1 || !model->activeRegion())
        return fail("the patch was not made");
    QGroupBox* hair = window->regionalProperties()->regionBlending()->choicesBox();
    QTest::keyClick(hair, Qt::Key_Space);
    if (!idle(window) || !model->activeRegion()->blending().options.isChoices)
        return fail("Complex Hair Blending could not be ticked");

    // Step 5: Save Project (the save dialog answers the path given).
    window->fileHandler()->projectSaveAsSlot();
    if (!idle(window) || !QFileInfo::exists(projectPath))
        return fail("the project was not saved");
    if (argc > 10)
        canvas.widget->grab().save(QString::fromLocal8Bit(argv[10]));

    // What was painted, and over what: hair is a working pixel with some
    // image pixel of fractional alpha, clear background one of alpha 0 only.
    long counts[4] = {0, 0, 0, 0};  // unpainted, keep, delete, blend
    long keepOverHair = 0, deleteOverHair = 0, unpaintedBackground = 0;
    const std::vector<uint8_t> hairPixels = partialAlpha(truth, factor, statuses.width(), statuses.height());
    for (int y = 0; y < statuses.height(); ++y)
        for (int x = 0; x < statuses.width(); ++x) {
            const int s = statuses.constScanLine(y)[x];
            const int kind = s & ZE_KEEP ? 1 : s & ZE_DROP ? 2 : s & ZE_BLEND ? 3 : 0;
            const size_t i = size_t(y) * statuses.width() + x;
            counts[kind]++;
            keepOverHair += kind == 1 && hairPixels[i];
            deleteOverHair += kind == 2 && hairPixels[i];
            unpaintedBackground += kind == 0 && background[i];
        }
    std::printf("workspace 1:%d, %zu strokes; statuses: unpainted %ld, keep %ld, delete %ld, blend %ld\n", factor,
                plan.strokes.size(), counts[0], counts[1], counts[2], counts[3]);
    std::printf("keep over hair %ld, delete over hair %ld, clear background left unpainted %ld (working pixels)\n",
                keepOverHair, deleteOverHair, unpaintedBackground);
    all.print("whole project", 24);
    model->closeImage();
    idle(window);
    delete window;
    return 0;
}
