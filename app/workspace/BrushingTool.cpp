/*
 * Keeps one options widget for all brush tools in a file-level struct: the first optionsWidget()
 * call builds it, and each call adds the calling tool's page. A stroke starts in mousePress
 * through the subclass's strokeTo, grows in mouseMove and ends in mouseRelease or cancel through
 * finishStroke. The later handlers work on stroke_, which this class only deletes or sets to null,
 * so the subclass has to store the new stroke there. Deactivating or destroying the tool drops an
 * unfinished stroke. Size values pass between box, slider and BrushSettings, with signals blocked
 * where an echo would change them.
 */
#include "workspace/BrushingTool.h"

#include "model/BrushSettings.h"
#include "model/GmBrushing.h"
#include "model/GmModel.h"
#include "values/PersistentWidget.h"
#include "workspace/HelpLinks.h"
#include "workspace/ParameterStack.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QSlider>
#include <QSpinBox>
#include <QStackedWidget>

#include <algorithm>
#include <cmath>

namespace {

// The options widget all brush tools share, its parts, and how many brush
// tools hold it as their page.
struct SharedOptions {
    // Raised in the constructor and lowered in the destructor, so a tool counts even if its
    // options were never asked for.
    int holders = 0;
    // These pointers are guarded because deleting the widget also deletes its children: all become
    // null together, and the static functions can test them at any time.
    QPointer<QWidget> widget;
    QPointer<QSlider> sizeSlider;
    QPointer<QSpinBox> sizeSpin;
    QPointer<ParameterStack> stack;
    QPointer<QStackedWidget> pages;
};
SharedOptions g_shared;

const char* const brushHelpPage = "4-Orvane_Tools/Brush_Tools.htm";

}  // namespace

BrushingTool::BrushingTool(GmModel* model, const QString& name, const QString& displayName, const QIcon& icon,
                           const QString& shortcutText, const QString& tipText, QActionGroup* actionGroup,
                           QWidget* actionHost, QWidget* toolBarOrButton, ToolOptions* optionsPanel)
    : GmTool(model, name, displayName, icon, shortcutText, tipText, actionGroup, actionHost, toolBarOrButton, optionsPanel),
      sizeLabel_(tr("Size")), strengthLabel_(tr("Strength"))
{
    ++g_shared.holders;
}

BrushingTool::~BrushingTool()
{
    dropStroke();
    // Every brush tool holds the shared widget as its page: the base must
    // not delete it while other brushes live.
    if (--g_shared.holders > 0) {
        setOptionsPage(nullptr);
    } else {
        // Clears every guarded pointer in g_shared too, so a brush tool created later builds a
        // fresh widget.
        delete g_shared.widget.data();
    }
}

QWidget* BrushingTool::optionsWidget()
{
    if (!g_shared.widget)
        buildSharedWidget();
    // createOptionsPage() is pure virtual here, so optionsWidget() must not be called from this
    // class's constructor. The returned index is what activate() uses to bring the page to the
    // front.
    pageIndex_ = g_shared.pages->addWidget(createOptionsPage());
    return g_shared.widget;
}

void BrushingTool::buildSharedWidget()
{
    auto* widget = new QWidget;
    auto* layout = new QHBoxLayout(widget);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* stack = new ParameterStack(Qt::Horizontal, ParameterStack::SunkenSeparators | ParameterStack::SliderBetween);
    stack->setSettingsGroup(QStringLiteral("ToolOptions/Common"));

    auto* sizeWidget = new QWidget;
    sizeWidget->setObjectName(QStringLiteral("BrushSizeWidget"));
    sizeWidget->setToolTip(tr("Brush size for painting masks %1").arg(QStringLiteral("( [, ] )")));
    sizeWidget->setWhatsThis(
        tr("<p><b>Brush Size</b> ( [ ] )</p><p>To change a brush size drag the <b>Size</b> slider or enter a "
           "value. Alternatively use the short-cut &lsquo;[&rsquo; and &lsquo;]&rsquo; keys for quick "
           "adjustments.</p><p>The brush cursor is displayed at the center of your image while you adjust the size "
           "slider so that you can see exactly how large your brush will be.</p><p><b><i>Note:</i></b> When using "
           "a <b>Wacom</b> tablet, pen pressure determines brush size.</p>") +
        learnMoreParagraph(QLatin1String(brushHelpPage)));
    auto* sizeLayout = new QHBoxLayout(sizeWidget);
    sizeLayout->setObjectName(QStringLiteral("BrushSizeLayout"));
    sizeLayout->setContentsMargins(0, 0, 0, 0);
    auto* label = new QLabel(sizeLabel_);
    label->setObjectName(QStringLiteral("BrushSizeLabel"));
    auto* slider = new QSlider(Qt::Horizontal);
    slider->setObjectName(QStringLiteral("BrushSizeSlider"));
    QSpinBox* spin =
        new PersistentWidget<QSpinBox, int>(QStringLiteral("ToolOptions/Common"), QStringLiteral("Size"), 0, true);
    spin->setSuffix(tr("px"));
    spin->setRange(1, 400);
    sizeLayout->addWidget(label);
    sizeLayout->addWidget(slider);
    sizeLayout->addWidget(spin);
    slider->setRange(0, 100);
    // Set before the slider's signals are connected, so this first value is not written back as a
    // rounded size.
    slider->setValue(sizeToSlider(spin->value()));
    // The box holds the size the user last chose; the document's size follows
    // the box, and the box follows a size the document sets.
    BrushSettings::setBrushSize(spin->value());
    connect(spin, QOverload<int>::of(&QSpinBox::valueChanged), BrushSettings::instance(),
            &BrushSettings::setBrushSize);
    // The two connections form a loop that ends by itself, since a spin box emits valueChanged
    // only when its value really changes.
    connect(BrushSettings::instance(), &BrushSettings::brushSizeChanged, spin, &QSpinBox::setValue);

    GmModel* model = this->model();
    connect(slider, &QSlider::sliderPressed, model, &GmModel::brushSizeSliderMoved);
    connect(slider, &QSlider::sliderReleased, model, QOverload<>::of(&GmModel::signalDirtyImageSlot));
    connect(this, &BrushingTool::brushSizeSliderMoved, model, &GmModel::brushSizeSliderMoved);
    connect(spin, QOverload<int>::of(&QSpinBox::valueChanged), this, &BrushingTool::syncBrushSizeToSlider);
    connect(slider, &QSlider::valueChanged, this, &BrushingTool::syncBrushSizeFromSlider);

    layout->addWidget(sizeWidget);
    layout->addWidget(stack);
    // The connected slot is empty: strength is not pushed anywhere but read through
    // brushStrength() when it is needed.
    stack->addParameter(QStringLiteral("Strength"), strengthLabel_, 0, 7, 0, QString(), this,
                        SLOT(strengthChangedSlot(int)), false);
    stack->grid()->setContentsMargins(0, 0, 0, 0);
    stack->setParameterHelp(
        QStringLiteral("Strength"), tr("Determines how far your mask selections will grow"),
        tr("<p><b>Brush Strength</b></p><p>Determines how far your brush strokes will &lsquo;grow&rsquo;.</p><p>A "
           "<b>Strength</b> of greater than zero may flood-fill into other objects similar in color and texture. "
           "The greater the strength, the less similar an object has to be for it to be filled.</p>") +
            learnMoreParagraph(QLatin1String(brushHelpPage)));
    auto* line = new QFrame;
    line->setFrameShape(QFrame::VLine);
    line->setFrameShadow(QFrame::Sunken);
    layout->addWidget(line);
    auto* pages = new QStackedWidget;
    layout->addWidget(pages);
    layout->addStretch(1);

    g_shared.widget = widget;
    g_shared.sizeSlider = slider;
    g_shared.sizeSpin = spin;
    g_shared.stack = stack;
    g_shared.pages = pages;
}

float BrushingTool::brushStrength()
{
    return float(g_shared.stack ? g_shared.stack->value(QStringLiteral("Strength")) : 0);
}

bool BrushingTool::usesStrength() const
{
    return true;
}

QCursor BrushingTool::cursor() const
{
    return QCursor(Qt::BlankCursor);
}

bool BrushingTool::usesBrushCursor() const
{
    return true;
}

bool BrushingTool::isUsable() const
{
    return true;
}

void BrushingTool::mousePress(QMouseEvent* event, const ImagePointF& p)
{
    if (event->button() != Qt::LeftButton)
        return;
    // A null shape from the subclass means that no stroke starts.
    if (Brushing* shape = strokeTo(p))
        shape->beginStroke(p);
}

void BrushingTool::mouseDoubleClick(QMouseEvent* event, const ImagePointF& p)
{
    // Qt delivers the second of two quick presses as a double-click, so without this a rapid
    // second stroke would be lost.
    mousePress(event, p);
}

void BrushingTool::mouseMove(QMouseEvent* event, const ImagePointF& p)
{
    // Tests the held buttons, because button() is always NoButton in a move event. The stroke_
    // check ignores drags whose press started nothing.
    if (!(event->buttons() & Qt::LeftButton) || !stroke_)
        return;
    if (event->modifiers() & Qt::ShiftModifier)
        stroke_->brushing().moveCursor(p);
    else
        stroke_->brushing().extendStroke(p);
}

void BrushingTool::mouseRelease(QMouseEvent* event, const ImagePointF& p)
{
    if (!stroke_ || event->button() != Qt::LeftButton)
        return;
    // The release point is added first, so the stroke reaches the place where the button went up.
    stroke_->brushing().extendStroke(p);
    finishStroke();
    // Switched off only after finishStroke(), which may still ask for the pressure-scaled size.
    BrushSettings::setPressureActive(false);
}

void BrushingTool::cancel()
{
    // With no stroke in progress the request goes to the base class; otherwise it is used up by
    // discarding the stroke.
    if (!stroke_) {
        GmTool::cancel();
        return;
    }
    // Emptying the stroke first is what makes finishStroke() discard it instead of applying it.
    stroke_->brushing().clear();
    finishStroke();
    leftButton().reset();
}

void BrushingTool::activate(GmTool*)
{
    // pageIndex_ stays -1 until optionsWidget() has run, so a tool without a page leaves the
    // visible one alone.
    if (g_shared.pages && pageIndex_ >= 0)
        g_shared.pages->setCurrentIndex(pageIndex_);
    // The strength row is shared, so each tool sets its state on activation or it would inherit
    // that of the previous brush.
    setBrushStrengthEnabled(usesStrength());
    leftButton().reset();
}

void BrushingTool::deactivate(GmTool*)
{
    dropStroke();
    leftButton().reset();
}

void BrushingTool::dropStroke()
{
    delete stroke_;
    stroke_ = nullptr;
}

int BrushingTool::brushSize()
{
    return BrushSettings::brushSize();
}

void BrushingTool::setBrushSize(int size)
{
    BrushSettings::setBrushSize(size);
    emit BrushSettings::instance()->requestOutlineRedraw();
}

// Inverse of sliderToSize: the square root spends more of the slider's travel on small brushes.
// Size 1 gives 0, and size 101 gives sqrt(100 / 399) = 0.5006, so position 50. The size must be at
// least 1, or the root is taken of a negative number.
int BrushingTool::sizeToSlider(int size)
{
    return int(100.0f * std::sqrt(float(size - 1) * (1.0f / 399.0f)));
}

// Squares the position, so steps are fine at the low end and coarse at the high end: position 10
// gives 1 + int(3.99) = 4, position 50 gives 1 + int(99.75) = 100.
int BrushingTool::sliderToSize(int position)
{
    const float x = float(position) * 0.01f;
    return 1 + int(399.0f * (x * x));
}

void BrushingTool::syncBrushSizeToSlider(int size)
{
    if (!g_shared.sizeSlider)
        return;
    // Without the block the slider would send its rounded position back as a size: 101 typed in
    // the box moves the slider to 50, which would turn the size into 100.
    const bool blocked = g_shared.sizeSlider->blockSignals(true);
    g_shared.sizeSlider->setValue(sizeToSlider(size));
    g_shared.sizeSlider->blockSignals(blocked);
}

void BrushingTool::syncBrushSizeFromSlider(int position)
{
    if (g_shared.sizeSpin) {
        // Both conversions round down, so an echo from the box would pull the slider back under
        // the user's hand: position 50 gives size 100, which maps to position 49.
        const bool blocked = g_shared.sizeSpin->blockSignals(true);
        g_shared.sizeSpin->setValue(sliderToSize(position));
        g_shared.sizeSpin->blockSignals(blocked);
    }
    // The box's signals were held back (the slider keeps its own position).
    BrushSettings::setBrushSize(sliderToSize(position));
    emit brushSizeSliderMoved();
}

void BrushingTool::increaseBrushSizeSlot()
{
    // Grows by about 3 percent but by at least one pixel, because 1 is added before scaling: 1
    // becomes 2, 10 becomes 11 and 100 becomes 104.
    setBrushSize(int((brushSize() + 1) * 1.03 + 0.5));
}

void BrushingTool::decreaseBrushSizeSlot()
{
    // The factor is 1 / 1.03, so this steps back along the same curve: 104 becomes 100 and 10
    // becomes 9. From 1 the result is 0, which setBrushSize clamps to 1 again.
    setBrushSize(int(brushSize() * 0.970873786407767 - 0.5));
}

void BrushingTool::setBrushStrengthEnabled(bool enabled)
{
    QList<QWidget*> widgets;
    // Does nothing before the shared widget exists or when the stack reports no such row, so it
    // may be called at any time.
    if (!g_shared.stack || !g_shared.stack->rowWidgets(QStringLiteral("Strength"), &widgets))
        return;
    for (QWidget* widget : widgets)
        widget->setEnabled(enabled);
}

void BrushingTool::setPressureActive(bool active)
{
    BrushSettings::setPressureActive(active);
}

void BrushingTool::setPressureFactor(double factor)
{
    BrushSettings::setPressureFactor(factor);
}

bool BrushingTool::pressureActive()
{
    return BrushSettings::pressureActive();
}

double BrushingTool::pressureFactor()
{
    return BrushSettings::pressureFactor();
}

QSlider* BrushingTool::sizeSlider()
{
    return g_shared.sizeSlider;
}

QSpinBox* BrushingTool::sizeSpinBox()
{
    return g_shared.sizeSpin;
}

ParameterStack* BrushingTool::parameterStack()
{
    return g_shared.stack;
}

QStackedWidget* BrushingTool::pageStack()
{
    return g_shared.pages;
}
