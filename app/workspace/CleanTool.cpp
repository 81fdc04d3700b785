/*
 * Turns a left click into one despeckle call for the kind of mask under the pointer. mousePress
 * checks the point against the displayed image, scales it to a pixel of the status image, and
 * reads the kind flags there. The strength is kept in BrushSettings, not in the tool: the page's
 * box and the static functions both read and write it there, and change signals keep the box in
 * step.
 */
#include "workspace/CleanTool.h"

#include "model/BrushSettings.h"
#include "model/GmModel.h"
#include "model/GmStatusArray.h"
#include "model/OvSourceImage.h"
#include "workspace/HelpLinks.h"
#include "workspace/ParameterStack.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPointer>
#include <QSpinBox>

#include <algorithm>

#include "zembra.h"


CleanTool::CleanTool(GmModel* model, QActionGroup* actionGroup, QWidget* actionHost, QWidget*, ToolOptions* optionsPanel)
    : GmTool(model, QStringLiteral("Clean Tool"), tr("Clean Tool"), QIcon(QStringLiteral(":images/tool_filter_clean.png")),
             tr("L"),
             tr("<p>Use to fill small holes in a larger masked area to make it continuous.</p><p>Click on the mask "
                "you want to be filled. The tool <b>Strength</b> determines how big the filled holes must be to be "
                "filled automatically.</p>") +
                 learnMoreParagraph(QStringLiteral("4-Orvane_Tools/Clean_Tool.htm")),
             actionGroup, actionHost, nullptr, optionsPanel),
      strengthLabel_(tr("Strength") + QStringLiteral(": "))
{
    auto* page = new QWidget;
    auto* layout = new QHBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* stack = new ParameterStack(Qt::Vertical, ParameterStack::SunkenSeparators | ParameterStack::SliderBetween |
                                                       ParameterStack::HiddenSpinBoxes);
    stack->grid()->setContentsMargins(0, 0, 0, 0);
    stack->setSettingsGroup(QStringLiteral("ToolOptions/CleanTool"));
    // Range 1 to 20 with 3 as default. No receiver is given because the box is connected directly
    // to BrushSettings below.
    stack->addParameter(QStringLiteral("Strength"), strengthLabel_, 1, 20, 3, QString(), nullptr, nullptr, false);
    stack->setParameterHelp(QStringLiteral("Strength"), tr("Maximum size of the holes that will be filled"),
                            QString());
    // The document's strength (set when an image opened, maybe before the
    // page existed) carries over; from now on the box writes it.
    QSpinBox* spin = stack->spinBox(QStringLiteral("Strength"));
    // Done before connecting, so loading the value does not send it back as a change.
    spin->setValue(BrushSettings::cleanStrength());
    connect(spin, QOverload<int>::of(&QSpinBox::valueChanged), BrushSettings::instance(),
            &BrushSettings::setCleanStrength);
    // Together with the connection above this makes a loop, which stops because the box emits only
    // when its value changes.
    connect(BrushSettings::instance(), &BrushSettings::cleanStrengthChanged, spin, &QSpinBox::setValue);
    layout->addWidget(stack);
    layout->addWidget(new QWidget, 1);
    stack_ = stack;
    setOptionsPage(page);
}

CleanTool::~CleanTool() = default;

QCursor CleanTool::cursor() const
{
    return QCursor(Qt::CrossCursor);
}

void CleanTool::mousePress(QMouseEvent* event, const ImagePointF& p)
{
    if (event->button() != Qt::LeftButton)
        return;
    GmModel* model = this->model();
    OvSourceImage* source = model->sourceImage();
    // A click before an image is loaded is ignored, as it is further down when there is no status
    // array.
    if (!source)
        return;
    const QRectF imageRect(QPointF(0, 0), QSizeF(source->displayPixmap().size()));
    // Tested before scaling because int() cuts toward zero: a point at -0.5 would otherwise count
    // as pixel 0.
    if (!imageRect.contains(p))
        return;
    const GmStatusArray* statuses = model->statusArray();
    if (!statuses)
        return;
    const QImage& status = statuses->statusImage();
    const double f = model->resolution();
    // Display coordinates are divided by the resolution factor to get status pixels: with a factor
    // of 2, the point (101, 50) reads pixel (50, 25).
    const QPoint pixel(int(p.x() / f), int(p.y() / f));
    // Needed besides the image test, since QRectF::contains accepts the right and bottom edges: in
    // a display 800 wide with factor 2, x = 800 gives pixel 400, one past the last. It also guards
    // the raw scan line access that follows.
    if (status.isNull() || !status.rect().contains(pixel))
        return;
    // Kind 0 would clean the last selection, which the user did not ask for.
    const int kind = status.constScanLine(pixel.y())[pixel.x()] & (ZE_UNASSIGNED | ZE_KEEP | ZE_DROP | ZE_BLEND);
    // Other bits of the status byte were masked out, so zero means that none of the four kind
    // flags is set.
    if (kind == 0)
        return;
    despeckleSelection(model, kind);
}

void CleanTool::activate(GmTool*)
{
    leftButton().reset();
}

void CleanTool::deactivate(GmTool*)
{
    leftButton().reset();
}

int CleanTool::strength()
{
    return BrushSettings::cleanStrength();
}

// Writes to BrushSettings only; the box follows through cleanStrengthChanged.
void CleanTool::setStrength(int strength)
{
    BrushSettings::setCleanStrength(strength);
}
