/*
 * Wraps the native style and swaps the slider's handle for a picture, passing other requests on,
 * some with an adjusted result. Thickness and length are read from the picture in pixelMetric(),
 * handleRect() places a rectangle of that size, and both hit testing and painting use this
 * rectangle, so the handle is grabbed where it is seen. Where no slider option is supplied, the
 * wrapped style answers instead. install() and uninstall() bracket this and move ownership of the
 * native style.
 */
#include "shell/OvAppStyle.h"

#include "shell/ShowMenuActionWhatsThis.h"

#include <QApplication>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QSlider>
#include <QStyleOptionSlider>

namespace {

// A fresh picture on every use: the resource is tiny and cached by the toolkit.
QPixmap handlePicture(Qt::Orientation orientation)
{
    return QPixmap(orientation == Qt::Horizontal ? QStringLiteral(":/images/slider_handle_horizontal.png")
                                                 : QStringLiteral(":/images/slider_handle_vertical.png"));
}

}  // namespace

OvAppStyle::OvAppStyle(QStyle* base) : ProxyStyle(base)
{
}

void OvAppStyle::install()
{
    QStyle* base = QApplication::style();
    // Wrapping twice would apply the adjustments twice: a margin of 9 would shrink to 1 instead of
    // 5.
    if (!base || qobject_cast<OvAppStyle*>(base))
        return;
    // The toolkit deletes a replaced style that is still its child; without this the wrapper would
    // be left holding a deleted base.
    base->setParent(nullptr);
    QApplication::setStyle(new OvAppStyle(base));
}

void OvAppStyle::uninstall()
{
    auto* style = qobject_cast<OvAppStyle*>(QApplication::style());
    if (style)
        QApplication::setStyle(style->baseStyle());
}

const QStyleOptionSlider* OvAppStyle::sliderOption(const QStyleOption* option)
{
    // Checked before the downcast, since callers pass on whatever option they were given; null
    // sends them to the wrapped style.
    if (!option || option->version < 1 || option->type != QStyleOption::SO_Slider)
        return nullptr;
    return static_cast<const QStyleOptionSlider*>(option);
}

void OvAppStyle::polish(QWidget* widget)
{
    // Tool tips then also appear in windows that are not active.
    widget->setAttribute(Qt::WA_AlwaysShowToolTips);
    ShowMenuActionWhatsThis* watcher = ShowMenuActionWhatsThis::instance();
    if (auto* menu = qobject_cast<QMenu*>(widget))
        watcher->watchMenu(menu);
}

int OvAppStyle::pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const
{
    switch (metric) {
    case PM_SliderThickness:
    case PM_SliderControlThickness:
        if (const QStyleOptionSlider* slider = sliderOption(option)) {
            const QPixmap picture = handlePicture(slider->orientation);
            // Thickness runs across the groove, so it is the picture's height when horizontal and
            // its width when vertical; the length below is the reverse.
            return slider->orientation == Qt::Horizontal ? picture.height() : picture.width();
        }
        break;
    case PM_SliderLength:
        if (const QStyleOptionSlider* slider = sliderOption(option)) {
            const QPixmap picture = handlePicture(slider->orientation);
            return slider->orientation == Qt::Horizontal ? picture.width() : picture.height();
        }
        break;
    // Deprecated names, but still what QLayout asks the style for.
    QT_WARNING_PUSH
    QT_WARNING_DISABLE_DEPRECATED
    case PM_DefaultTopLevelMargin:
    case PM_DefaultChildMargin:
    case PM_DefaultLayoutSpacing:
    QT_WARNING_POP
        return ProxyStyle::pixelMetric(metric, option, widget) - 4;
    default:
        break;
    }
    return ProxyStyle::pixelMetric(metric, option, widget);
}

// The handle's distance from the slider's edge across the groove. The
// native style's tick-mark offset is meant for its own, thicker handle (a
// fixed 4 pixels on some styles, which would push the 11-pixel picture out
// of an 11-pixel slider), so it is worked out for the picture: beside the
// tick marks, or centred without them or with ticks on both sides.
int OvAppStyle::tickOffset(const QStyleOptionSlider* slider, int thickness)
{
    const int space = slider->orientation == Qt::Horizontal ? slider->rect.height() : slider->rect.width();
    // A slider 19 pixels across with an 11-pixel handle leaves 8: the offset is 8 with ticks
    // above, 0 with ticks below, 4 otherwise. A slider thinner than the picture gives 0, not a
    // negative offset.
    const int free = qMax(0, space - thickness);
    switch (slider->tickPosition) {
    case QSlider::TicksAbove:
        return free;
    case QSlider::TicksBelow:
        return 0;
    default:
        return free / 2;
    }
}

QRect OvAppStyle::handleRect(const QStyleOptionSlider* slider, const QWidget* widget) const
{
    const int thickness = pixelMetric(PM_SliderControlThickness, slider, widget);
    const int length = pixelMetric(PM_SliderLength, slider, widget);
    const int offset = tickOffset(slider, thickness);
    const QRect& rect = slider->rect;
    const bool horizontal = slider->orientation == Qt::Horizontal;
    // right() is left() + width - 1, hence the + 1: a width of 100 and a length of 11 leave 89
    // pixels of travel, and at 89 the handle covers pixels 89 to 99, the last one.
    const int span = (horizontal ? rect.right() - rect.left() : rect.bottom() - rect.top()) - length + 1;
    // sliderPosition follows the handle during a drag, even where the value changes only on
    // release.
    const int position =
        sliderPositionFromValue(slider->minimum, slider->maximum, slider->sliderPosition, span, slider->upsideDown);
    if (horizontal)
        return QRect(rect.left() + position, rect.top() + offset, length, thickness);
    return QRect(rect.left() + offset, rect.top() + position, thickness, length);
}

QRect OvAppStyle::subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl sub,
                                 const QWidget* widget) const
{
    if (control == CC_Slider && sub == SC_SliderHandle) {
        if (const QStyleOptionSlider* slider = sliderOption(option))
            return handleRect(slider, widget);
    }
    return ProxyStyle::subControlRect(control, option, sub, widget);
}

void OvAppStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                                    const QWidget* widget) const
{
    const QStyleOptionSlider* slider = control == CC_Slider ? sliderOption(option) : nullptr;
    if (!slider) {
        ProxyStyle::drawComplexControl(control, option, painter, widget);
        return;
    }
    // The base style draws groove, ticks and focus; the handle is our picture.
    QStyleOptionSlider withoutHandle(*slider);
    withoutHandle.subControls &= ~SC_SliderHandle;
    ProxyStyle::drawComplexControl(control, &withoutHandle, painter, widget);
    // Drawn last so it lies over groove and ticks, and only if the caller asked for the handle.
    if (slider->subControls & SC_SliderHandle)
        painter->drawPixmap(handleRect(slider, widget), handlePicture(slider->orientation));
}

int OvAppStyle::styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                          QStyleHintReturn* returnData) const
{
    switch (hint) {
    case SH_GroupBox_TextLabelColor:
        return option ? int(option->palette.color(QPalette::Text).rgb()) : 0;
    case SH_ToolButton_PopupDelay:
        return ProxyStyle::styleHint(hint, option, widget, returnData) / 2;
    case SH_Slider_AbsoluteSetButtons:
        // A click on the groove with either button moves the handle straight there instead of by a
        // page.
        return Qt::LeftButton | Qt::MiddleButton;
    default:
        return ProxyStyle::styleHint(hint, option, widget, returnData);
    }
}
