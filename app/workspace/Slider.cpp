/*
 * Puts a slider between two nudge buttons; a nudge goes to the receiver of the request signal if
 * there is one, and otherwise moves the slider. The layout holds one item at first and three after
 * setNudgeIcons(), and the methods tell the two states apart by that count. New buttons carry no
 * tool tips, so setToolTips() has to follow setNudgeIcons().
 */
#include "workspace/Slider.h"

#include <QBoxLayout>
#include <QMetaMethod>
#include <QSlider>
#include <QToolButton>

Slider::Slider() : slider_(new QSlider(Qt::Horizontal)), layout_(new QBoxLayout(QBoxLayout::LeftToRight, this))
{
    layout_->setObjectName(QStringLiteral("Slider::layout_"));
    layout_->setContentsMargins(0, 0, 0, 0);
    layout_->addWidget(slider_, 1);
}

void Slider::setNudgeIcons(const QIcon& downIcon, const QIcon& upIcon)
{
    if (layout_->count() == 3) {
        // The right button goes first, because removing index 0 would shift it from 2 to 1.
        // takeAt() gives up only the layout item, so its widget is deleted separately.
        for (int index : {2, 0}) {
            QLayoutItem* item = layout_->takeAt(index);
            delete item->widget();
            delete item;
        }
    }
    auto* down = new QToolButton;
    down->setIcon(downIcon);
    connect(down, &QToolButton::clicked, this, &Slider::nudgeDown);
    layout_->insertWidget(0, down);
    auto* up = new QToolButton;
    up->setIcon(upIcon);
    connect(up, &QToolButton::clicked, this, &Slider::nudgeUp);
    layout_->insertWidget(2, up);
}

void Slider::setToolTips(const QString& sliderTip, const QString& downTip, const QString& upTip)
{
    const QString tips[3] = {downTip, sliderTip, upTip};
    for (int i = 0; i < layout_->count() && i < 3; ++i) {
        if (QWidget* widget = layout_->itemAt(i)->widget())
            widget->setToolTip(tips[i]);
    }
    // While the slider stands alone it is item 0, and the loop has just given it downTip; this
    // replaces it.
    if (layout_->count() < 3)
        slider_->setToolTip(sliderTip);
}

void Slider::nudgeUp()
{
    if (isSignalConnected(QMetaMethod::fromSignal(&Slider::requestNudgeUp)))
        emit requestNudgeUp();
    else
        slider_->setValue(slider_->value() + slider_->singleStep());
}

void Slider::nudgeDown()
{
    if (isSignalConnected(QMetaMethod::fromSignal(&Slider::requestNudgeDown)))
        emit requestNudgeDown();
    else
        slider_->setValue(slider_->value() - slider_->singleStep());
}
