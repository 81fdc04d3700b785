/*
 * Each style operation arrives as a virtual call, is forwarded with its arguments unchanged, and
 * returns the base style's answer directly. The base pointer is the only state these methods
 * share; they dereference it, so it must not be null. Each one forwards on its own, so overriding
 * one in a subclass leaves the others giving the base style's answers.
 */
#include "shell/ProxyStyle.h"

ProxyStyle::ProxyStyle(QStyle* base) : base_(base)
{
}

// A base style may alter the widget here, for example by installing an event filter, and undo that
// in unpolish. An override should still call this version so both halves reach the same style.
void ProxyStyle::polish(QWidget* widget)
{
    base_->polish(widget);
}

void ProxyStyle::unpolish(QWidget* widget)
{
    base_->unpolish(widget);
}

void ProxyStyle::polish(QApplication* application)
{
    base_->polish(application);
}

void ProxyStyle::unpolish(QApplication* application)
{
    base_->unpolish(application);
}

// The base style edits the caller's palette in place through the reference.
void ProxyStyle::polish(QPalette& palette)
{
    base_->polish(palette);
}

QRect ProxyStyle::itemTextRect(const QFontMetrics& metrics, const QRect& rect, int flags, bool enabled,
                               const QString& text) const
{
    return base_->itemTextRect(metrics, rect, flags, enabled, text);
}

QRect ProxyStyle::itemPixmapRect(const QRect& rect, int flags, const QPixmap& pixmap) const
{
    return base_->itemPixmapRect(rect, flags, pixmap);
}

void ProxyStyle::drawItemText(QPainter* painter, const QRect& rect, int flags, const QPalette& palette, bool enabled,
                              const QString& text, QPalette::ColorRole textRole) const
{
    base_->drawItemText(painter, rect, flags, palette, enabled, text, textRole);
}

void ProxyStyle::drawItemPixmap(QPainter* painter, const QRect& rect, int alignment, const QPixmap& pixmap) const
{
    base_->drawItemPixmap(painter, rect, alignment, pixmap);
}

QPalette ProxyStyle::standardPalette() const
{
    return base_->standardPalette();
}

void ProxyStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                               const QWidget* widget) const
{
    base_->drawPrimitive(element, option, painter, widget);
}

// The option stays a pointer to the caller's object, so the base style can still cast it to its
// concrete type.
void ProxyStyle::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                             const QWidget* widget) const
{
    base_->drawControl(element, option, painter, widget);
}

QRect ProxyStyle::subElementRect(SubElement element, const QStyleOption* option, const QWidget* widget) const
{
    return base_->subElementRect(element, option, widget);
}

void ProxyStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                                    const QWidget* widget) const
{
    base_->drawComplexControl(control, option, painter, widget);
}

// The base style tests against its own sub-control rectangles. A subclass that moves one in
// subControlRect must override this too, or clicks land on the old place.
QStyle::SubControl ProxyStyle::hitTestComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                                                     const QPoint& pos, const QWidget* widget) const
{
    return base_->hitTestComplexControl(control, option, pos, widget);
}

QRect ProxyStyle::subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl sub,
                                 const QWidget* widget) const
{
    return base_->subControlRect(control, option, sub, widget);
}

int ProxyStyle::pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const
{
    return base_->pixelMetric(metric, option, widget);
}

// If a subclass raises a metric from 16 to 20 in pixelMetric, a size the base style derives from
// that metric here still uses 16.
QSize ProxyStyle::sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& contentsSize,
                                   const QWidget* widget) const
{
    return base_->sizeFromContents(type, option, contentsSize, widget);
}

// The base style fills returnData, when given, for hints that need more than an int.
int ProxyStyle::styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                          QStyleHintReturn* returnData) const
{
    return base_->styleHint(hint, option, widget, returnData);
}

QPixmap ProxyStyle::standardPixmap(StandardPixmap pixmap, const QStyleOption* option, const QWidget* widget) const
{
    return base_->standardPixmap(pixmap, option, widget);
}

// Replacing standardPixmap in a subclass does not change the icon returned here.
QIcon ProxyStyle::standardIcon(StandardPixmap icon, const QStyleOption* option, const QWidget* widget) const
{
    return base_->standardIcon(icon, option, widget);
}

QPixmap ProxyStyle::generatedIconPixmap(QIcon::Mode mode, const QPixmap& pixmap, const QStyleOption* option) const
{
    return base_->generatedIconPixmap(mode, pixmap, option);
}

// Layouts ask for this only when the layout spacing metric is negative, so a subclass returning 6
// for that metric bypasses it.
int ProxyStyle::layoutSpacing(QSizePolicy::ControlType control1, QSizePolicy::ControlType control2,
                              Qt::Orientation orientation, const QStyleOption* option, const QWidget* widget) const
{
    return base_->layoutSpacing(control1, control2, orientation, option, widget);
}
