/*
 * Builds parameter rows in one grid layout and finds them again by name. addParameter creates the
 * label, slider and spin box, ties the two controls together, places them at nextRow_ and
 * nextColumn_ as the flags ask, then moves that position on for the next call. The name map
 * records just the spin box. rowWidgets therefore finds the label and slider by their place beside
 * it in the grid, so the order of the addWidget calls matters.
 */
#include "workspace/ParameterStack.h"

#include "values/PersistentWidget.h"

#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QSlider>
#include <QSpinBox>

ParameterStack::ParameterStack(Qt::Orientation orientation, int flags)
    : QWidget(nullptr), orientation_(orientation), flags_(flags), grid_(new QGridLayout(this))
{
    grid_->setContentsMargins(0, 0, 0, 0);
}

QWidget* ParameterStack::separator()
{
    auto* line = new QFrame(this);
    line->setFrameShape(orientation_ == Qt::Horizontal ? QFrame::VLine : QFrame::HLine);
    if (flags_ & PlainSeparators)
        line->setFrameShadow(QFrame::Plain);
    else if (flags_ & RaisedSeparators)
        line->setFrameShadow(QFrame::Raised);
    else if (flags_ & SunkenSeparators)
        line->setFrameShadow(QFrame::Sunken);
    return line;
}

bool ParameterStack::addParameter(const QString& name, const QString& labelText, int minimum, int maximum,
                                  int defaultValue, const QString& suffix, QObject* receiver, const char* slot,
                                  bool persist)
{
    // The map holds guarded pointers, so a name whose spin box has been destroyed counts as free
    // again.
    if (parameters_.value(name))
        return false;
    const bool vertical = orientation_ == Qt::Vertical;
    auto* label = new QLabel(labelText);
    QSpinBox* spin = new PersistentWidget<QSpinBox, int>(group_, name, defaultValue, persist);
    spin->setRange(minimum, maximum);
    spin->setSuffix(suffix);
    auto* slider = new QSlider(Qt::Horizontal);
    slider->setRange(minimum, maximum);
    // Copied after setRange has clamped the spin box and before the connections are made, so
    // setting up the slider sends nothing back.
    slider->setValue(spin->value());
    // The two connections do not loop, because setValue emits only on a change: dragging to 7 sets
    // the spin box to 7, whose signal finds the slider already at 7.
    connect(slider, &QSlider::valueChanged, spin, &QSpinBox::setValue);
    connect(spin, QOverload<int>::of(&QSpinBox::valueChanged), slider, &QSlider::setValue);

    const bool ownSliderRow = flags_ & (NoSlider | SliderAbove | SliderBelow);
    if (!(flags_ & NoSeparators) && !parameters_.isEmpty()) {
        // In a vertical stack the line spans 3 columns when label, slider and spin box share a
        // row, and 2 when the slider has its own row or is left out.
        if (!ownSliderRow)
            grid_->addWidget(separator(), nextRow_, nextColumn_, 1, vertical ? 3 : 1);
        else
            grid_->addWidget(separator(), nextRow_, nextColumn_, vertical ? 1 : 2, vertical ? 2 : 1);
        if (vertical)
            ++nextRow_;
        else
            ++nextColumn_;
    }
    if (flags_ & SliderAbove) {
        grid_->addWidget(slider, nextRow_, nextColumn_, 1, 2);
        grid_->setColumnStretch(nextColumn_, 1);
        ++nextRow_;
    }
    grid_->addWidget(label, nextRow_, nextColumn_);
    grid_->setColumnMinimumWidth(nextColumn_, label->minimumWidth() + 50);
    ++nextColumn_;
    if (flags_ & SliderBetween) {
        grid_->addWidget(slider, nextRow_, nextColumn_);
        grid_->setColumnStretch(nextColumn_, 1);
        ++nextColumn_;
    }
    grid_->addWidget(spin, nextRow_, nextColumn_);
    // Must follow addWidget, which makes the spin box a child of the stack; a widget shown without
    // a parent opens as its own window.
    spin->setVisible(!(flags_ & HiddenSpinBoxes));
    ++nextRow_;
    if (vertical)
        nextColumn_ = 0;
    parameters_.insert(name, spin);
    connectParameter(name, receiver, slot);
    if (flags_ & SliderBelow) {
        ++nextRow_;
        grid_->addWidget(slider, nextRow_, nextColumn_, 1, 2);
        grid_->setColumnStretch(nextColumn_, 1);
    }
    // A slider placed nowhere still keeps the spin box in step; the stack owns it.
    if (!slider->parentWidget()) {
        slider->setParent(this);
        slider->hide();
    }
    // With vertical SliderBetween rows the first parameter fills row 0 and leaves nextRow_ at 2;
    // the separator goes there and the second parameter into row 3. The empty row 1 takes no
    // height.
    if (vertical) {
        ++nextRow_;
    } else {
        ++nextColumn_;
        nextRow_ = 0;
    }
    return true;
}

bool ParameterStack::connectParameter(const QString& name, QObject* receiver, const char* slot)
{
    QSpinBox* spin = parameters_.value(name);
    if (!spin)
        return false;
    if (!receiver || !slot)
        return true;
    return bool(connect(spin, SIGNAL(valueChanged(int)), receiver, slot));
}

bool ParameterStack::rowWidgets(const QString& name, QList<QWidget*>* widgets) const
{
    QSpinBox* spin = parameters_.value(name);
    if (!spin)
        return false;
    const int i = grid_->indexOf(spin);
    if (i < 0)
        return false;
    // Items are indexed in the order they were added. Two SliderBetween parameters with a
    // separator give label 0, slider 1, spin box 2, separator 3, label 4, slider 5, spin box 6;
    // for the second, i is 6 and the list 4, 5, 6.
    QList<int> indexes;
    if (flags_ & NoSlider)
        indexes = {i - 1, i};
    else if (flags_ & (SliderAbove | SliderBetween))
        indexes = {i - 2, i - 1, i};
    else if (flags_ & SliderBelow)
        indexes = {i - 1, i, i + 1};
    widgets->clear();
    for (int index : indexes) {
        QLayoutItem* item = grid_->itemAt(index);
        if (item && item->widget())
            widgets->append(item->widget());
    }
    return true;
}

bool ParameterStack::setParameterHelp(const QString& name, const QString& toolTip, const QString& whatsThis)
{
    QList<QWidget*> widgets;
    if (!rowWidgets(name, &widgets))
        return false;
    for (QWidget* widget : widgets) {
        widget->setToolTip(toolTip);
        widget->setWhatsThis(whatsThis);
    }
    return true;
}

int ParameterStack::value(const QString& name) const
{
    QSpinBox* spin = parameters_.value(name);
    return spin ? spin->value() : 0;
}

QSpinBox* ParameterStack::spinBox(const QString& name) const
{
    return parameters_.value(name);
}
