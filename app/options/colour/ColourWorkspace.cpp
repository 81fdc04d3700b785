/*
 * Connects the colour workspace's form, its plot and the document. The constructor sets up the
 * form, then the connections, then the starting axes and the mouse filter. Form controls set the
 * plot's mode, bins and status filter; the plot sends its selection to the status array and to the
 * reassignment buttons, which are enabled while something is selected. Changes of image, statuses
 * or active region come back as a recount request and a repaint, and the counting happens when the
 * plot paints.
 */
#include "options/colour/ColourWorkspace.h"

#include "model/GmModel.h"
#include "model/GmRegion.h"
#include "model/GmStatusArray.h"
#include "model/OvSourceImage.h"
#include "options/colour/AxisWidget.h"
#include "options/colour/CWSMouseEventFilter.h"
#include "options/colour/ColourDisplay.h"
#include "options/colour/ColourWorkspaceSelectTool.h"
#include "workspace/GmTool.h"
#include "workspace/ImageView.h"

#include <QCheckBox>
#include <QPainter>
#include <QSlider>
#include <QToolButton>

using namespace Ot::colour;

namespace {

// The origin is moved to the middle of the 9 x 9 pixmap, so the triangle's points are given around
// zero; it points down.
QIcon triangleIcon()
{
    QPixmap pixmap(9, 9);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(4, 4);
    painter.setBrush(Qt::gray);
    painter.drawPolygon(QPolygon({QPoint(-3, -4), QPoint(3, -4), QPoint(0, 4)}));
    return QIcon(pixmap);
}

}  // namespace

ColourWorkspace::ColourWorkspace(GmModel* model, const QString& name, const QString& title, QWidget* actionHost,
                                 const QString& shortcutText, QWidget* parent)
    : GmSubWindow(name, title, actionHost, shortcutText, parent), model_(model)
{
    setModelForKeys(model);
    auto* content = new QWidget;
    // Everything below reaches into the form's widgets, display() included, so the form has to be
    // set up first.
    form_.setupUi(model, content);
    setWidget(content);
    // Takes the buttons' present icons as the "on" icons, so it must run before a click can
    // replace them.
    makeViewIcons();
    setResizable(true);
    setHelpTexts();
    connectForm();
    connectDocument();
    axisNames_ = QStringList{AxisWidget::channelName(hue),        AxisWidget::channelName(lightness),
                             AxisWidget::channelName(saturation), AxisWidget::channelName(red),
                             AxisWidget::channelName(green),      AxisWidget::channelName(blue)};
    // The plot and the axis widgets each hold their own channel, so both are set here and must
    // agree: lightness across, hue upwards.
    display()->setChannels(lightness, hue);
    form_.horizontalAxis_->setLabels(axisNames_);
    form_.horizontalAxis_->setChannel(lightness);
    form_.verticalAxis_->setLabels(axisNames_);
    form_.verticalAxis_->setChannel(hue);
    form_.verticalAxis_->setOrientation(Qt::Vertical);
    installMouseFilter();
    // Gives the controls inside the content an arrow cursor of their own, so they do not inherit
    // one set on a widget around them.
    for (QWidget* w : content->findChildren<QWidget*>()) {
        if (qobject_cast<QAbstractButton*>(w) || qobject_cast<QSlider*>(w))
            w->setCursor(Qt::ArrowCursor);
    }
    display()->setCursor(Qt::CrossCursor);
    for (QToolButton* chooser : {form_.horizontalAxisChooser_, form_.verticalAxisChooser_}) {
        chooser->setIcon(triangleIcon());
        chooser->setIconSize(QSize(9, 9));
    }
    // Nothing is selected yet, so there is nothing to reassign. The first announced highlight that
    // is not empty enables the buttons.
    for (QToolButton* bucket : {form_.toKeep_, form_.toDrop_, form_.toBlend_, form_.toUnassigned_})
        bucket->setEnabled(false);
    rememberedTool_ = GmTool::currentTool();
}

ColourWorkspace::~ColourWorkspace() = default;

int ColourWorkspace::viewTabs() const
{
    return ImageView::Workspace;
}

void ColourWorkspace::connectForm()
{
    ColourDisplay* d = display();
    connect(form_.histogramMode_, &QToolButton::clicked, this, &ColourWorkspace::modeChanged);
    connect(form_.colourMapMode_, &QToolButton::clicked, this, &ColourWorkspace::modeChanged);
    // The order of this array, of iconSlots and of the icon arrays filled in makeViewIcons() must
    // match; the slots use fixed indices 0 to 3.
    QToolButton* views[] = {form_.viewUnassigned_, form_.viewKeep_, form_.viewDrop_, form_.viewBlend_};
    void (ColourWorkspace::*iconSlots[])(bool) = {
        &ColourWorkspace::viewUnassignedChangedSlot, &ColourWorkspace::viewKeepChangedSlot,
        &ColourWorkspace::viewDropChangedSlot, &ColourWorkspace::viewBlendChangedSlot};
    for (int i = 0; i < 4; ++i) {
        // Qt emits clicked for user clicks but not for setChecked(), so code that checks a view
        // button itself must also update the filter and the icon.
        connect(views[i], &QToolButton::clicked, this, &ColourWorkspace::statusesViewedChanged);
        connect(views[i], &QToolButton::clicked, this, iconSlots[i]);
    }
    connect(form_.horizontalAxisChooser_, &QToolButton::pressed, this, &ColourWorkspace::chooseHorizontalAxis);
    connect(form_.verticalAxisChooser_, &QToolButton::pressed, this, &ColourWorkspace::chooseVerticalAxis);
    connect(form_.colourBits_, &QSlider::valueChanged, this, &ColourWorkspace::colourBitsChanged);
    connect(form_.toUnassigned_, &QToolButton::clicked, this, &ColourWorkspace::toUnassigned);
    connect(form_.toKeep_, &QToolButton::clicked, this, &ColourWorkspace::toKeep);
    connect(form_.toDrop_, &QToolButton::clicked, this, &ColourWorkspace::toDrop);
    connect(form_.toBlend_, &QToolButton::clicked, this, &ColourWorkspace::toBlend);
    // The signal has one overload per plot mode, and the mode decides which is emitted, so both
    // are connected. The slot takes no arguments and asks the plot whether the selection is empty.
    connect(d, qOverload<const std::vector<bool>&, channel, ZeStatus>(&ColourDisplay::highlightChanged), this,
            &ColourWorkspace::updateReassignmentButtons);
    connect(d, qOverload<const QImage&, channel, channel, ZeStatus>(&ColourDisplay::highlightChanged), this,
            &ColourWorkspace::updateReassignmentButtons);
}

void ColourWorkspace::connectDocument()
{
    GmModel* model = model_;
    connect(model, &GmModel::tellImageChanged, this, &ColourWorkspace::imageChanged);
    connect(model, &GmModel::statusImageChanged, this, &ColourWorkspace::statusImageChanged);
    // Direct connections run in the order they were made, so a ready region is first compared for
    // a recount and then used for the visibility update.
    connect(model, &GmModel::activeRegionReady, this, &ColourWorkspace::regionChanged);
    connect(model, &GmModel::activeRegionReady, this, &ColourWorkspace::updateVisibilitySlot);
    connect(model, &GmModel::toolChanged, this, &ColourWorkspace::updateVisibilitySlot);
    GmStatusArray* statuses = model->statusArray();
    ColourDisplay* d = display();
    connect(statuses, &GmStatusArray::statusChanged, d, &ColourDisplay::statusArrayChanged);
    // As in connectForm(), both overloads are needed, here each with the matching slot, since the
    // status array receives the set itself.
    connect(d, qOverload<const std::vector<bool>&, channel, ZeStatus>(&ColourDisplay::highlightChanged), statuses,
            qOverload<const std::vector<bool>&, channel, ZeStatus>(&GmStatusArray::highlightChanged));
    connect(d, qOverload<const QImage&, channel, channel, ZeStatus>(&ColourDisplay::highlightChanged), statuses,
            qOverload<const QImage&, channel, channel, ZeStatus>(&GmStatusArray::highlightChanged));
    connect(d, &ColourDisplay::unHighlit, statuses, &GmStatusArray::unHighlight);
}

void ColourWorkspace::installMouseFilter()
{
    auto* filter = new CWSMouseEventFilter(this);
    // One filter watches the window, its content, both axes and the plot, so it can notice a drag
    // that starts outside the plot and tell the plot which edge it crosses. Mouse tracking makes
    // Qt deliver moves even with no button held.
    for (QWidget* w : {static_cast<QWidget*>(this), widget(), static_cast<QWidget*>(form_.horizontalAxis_),
                       static_cast<QWidget*>(form_.verticalAxis_), static_cast<QWidget*>(display())}) {
        w->setMouseTracking(true);
        w->installEventFilter(filter);
    }
}

// The off icon: the on icon with a small red cross in its upper right quarter.
void ColourWorkspace::makeViewIcons()
{
    QToolButton* views[] = {form_.viewUnassigned_, form_.viewKeep_, form_.viewDrop_, form_.viewBlend_};
    for (int i = 0; i < 4; ++i) {
        onIcons_[i] = views[i]->icon();
        // The pixmap can be smaller than the 64 requested, so the cross is placed from its real
        // size. At 64 x 64 the strokes run from (32, 2) to (62, 32) and from (32, 32) to (62, 2).
        QPixmap off = onIcons_[i].pixmap(64, QIcon::Normal, QIcon::Off);
        const int w = off.width(), h = off.height();
        QPainter painter(&off);
        painter.setPen(QPen(Qt::red, 2));
        painter.drawLine(w / 2, 2, w - 2, h / 2);
        painter.drawLine(w / 2, h / 2, w - 2, 2);
        painter.end();
        offIcons_[i] = QIcon(off);
    }
}

void ColourWorkspace::setSelectTool(ColourWorkspaceSelectTool* tool)
{
    // The old tool is disconnected first; otherwise its picks would still reach the plot, and
    // setting the same tool twice would deliver each pick twice. Null is accepted and leaves no
    // tool connected.
    if (selectTool_) {
        disconnect(selectTool_, &ColourWorkspaceSelectTool::colourPicked, display(), &ColourDisplay::colourPicked);
        disconnect(display(), &ColourDisplay::clickInColourDisplay, selectTool_, &GmTool::installSlot);
    }
    selectTool_ = tool;
    if (tool) {
        connect(tool, &ColourWorkspaceSelectTool::colourPicked, display(), &ColourDisplay::colourPicked);
        connect(display(), &ColourDisplay::clickInColourDisplay, tool, &GmTool::installSlot);
    }
}

ColourWorkspaceSelectTool* ColourWorkspace::selectTool() const
{
    return selectTool_.data();
}

void ColourWorkspace::linkResolutionSlider(QSlider* slider)
{
    QSlider* bits = form_.colourBits_;
    // The range goes first, because a slider clamps its value to the range it has. Both are copied
    // before connecting, so the copy is not echoed back.
    slider->setRange(bits->minimum(), bits->maximum());
    slider->setValue(bits->value());
    connect(slider, &QSlider::valueChanged, bits, &QSlider::setValue);
    // The two-way link does not loop: a slider emits valueChanged only when its value really
    // changes, so the echo stops at the first slider.
    connect(bits, &QSlider::valueChanged, slider, &QSlider::setValue);
}

bool ColourWorkspace::showsHighlight() const
{
    return isVisible() && !display()->isHighlightEmpty();
}

void ColourWorkspace::opacityChanged(int)
{
    display()->update();
}

void ColourWorkspace::imageChanged(const OvSourceImage* image)
{
    OvSourceImage* source = model_->sourceImage();
    // Without an image or a source the picture becomes a null QImage. The selection is dropped as
    // well, so one made on the previous image is not carried over.
    picture_ = (image && source) ? source->workspaceImage() : QImage();
    display()->unHighlight();
    display()->requestRecount();
    display()->update();
}

void ColourWorkspace::statusImageChanged(const QImage*)
{
    display()->requestRecount();
    display()->update();
}

void ColourWorkspace::regionChanged(GmRegion* region)
{
    // No region counts as -1 edits, which differs from a region with none. Comparing both pointer
    // and edit count skips the recount when the same region is announced unchanged, yet catches
    // edits to it.
    const int edits = region ? region->editCount() : -1;
    if (region == lastRegion_ && edits == lastEditCount_)
        return;
    lastRegion_ = region;
    lastEditCount_ = edits;
    display()->requestRecount();
    display()->update();
}

void ColourWorkspace::modeChanged()
{
    // Clicks on both mode buttons arrive here, and a click on the mode already shown ends below
    // without losing the selection.
    const int mode = form_.histogramMode_->isChecked() ? ColourDisplay::Histogram : ColourDisplay::ColourMap;
    if (mode == display()->mode())
        return;
    // The mode is set before clearing, so the forced empty highlight goes out in the new mode's
    // form.
    display()->setMode(mode);
    display()->unHighlight();
    display()->update();
    form_.horizontalAxis_->update();
    form_.verticalAxis_->update();
}

void ColourWorkspace::statusesViewedChanged(bool)
{
    // Collects one flag per checked view button: Keep and Blend give ZE_KEEP | ZE_BLEND, and no
    // button gives 0. The plot then marks its counts stale and announces its highlight again with
    // this filter.
    ZeStatus filter = 0;
    if (form_.viewUnassigned_->isChecked())
        filter |= ZE_UNASSIGNED;
    if (form_.viewKeep_->isChecked())
        filter |= ZE_KEEP;
    if (form_.viewDrop_->isChecked())
        filter |= ZE_DROP;
    if (form_.viewBlend_->isChecked())
        filter |= ZE_BLEND;
    display()->setStatusFilter(filter);
}

void ColourWorkspace::colourBitsChanged(int bits)
{
    // This re-quantises the selection and requests a recount but does not repaint, hence the
    // update that follows.
    display()->setColourBits(bits);
    display()->update();
}

void ColourWorkspace::updateReassignmentButtons()
{
    // Correct during the signal because the plot updates its empty flag before emitting.
    const bool enabled = !display()->isHighlightEmpty();
    for (QToolButton* bucket : {form_.toKeep_, form_.toDrop_, form_.toBlend_, form_.toUnassigned_})
        bucket->setEnabled(enabled);
}

void ColourWorkspace::viewUnassignedChangedSlot(bool on)
{
    // The index is the button's place in makeViewIcons(); the crossed icon shows that this status
    // is left out of the view.
    form_.viewUnassigned_->setIcon(on ? onIcons_[0] : offIcons_[0]);
}

void ColourWorkspace::viewKeepChangedSlot(bool on)
{
    form_.viewKeep_->setIcon(on ? onIcons_[1] : offIcons_[1]);
}

void ColourWorkspace::viewDropChangedSlot(bool on)
{
    form_.viewDrop_->setIcon(on ? onIcons_[2] : offIcons_[2]);
}

void ColourWorkspace::viewBlendChangedSlot(bool on)
{
    form_.viewBlend_->setIcon(on ? onIcons_[3] : offIcons_[3]);
}
