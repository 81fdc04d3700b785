// The application's style: the native style with a few details changed for
// the whole program. Sliders get a small picture as their handle, default
// margins and spacing are 4 pixels tighter, group-box titles use the text
// colour, tool-button menus open twice as fast, a click on a slider groove
// jumps there, every widget shows tool tips even in an inactive window, and
// every menu is watched so a hovered entry can explain itself in the tip
// window. Everything else is the base style's. Main thread only.
#ifndef ORVANE_OVAPPSTYLE_H
#define ORVANE_OVAPPSTYLE_H

#include "shell/ProxyStyle.h"

class QStyleOptionSlider;

class OvAppStyle : public ProxyStyle {
    Q_OBJECT
public:
    explicit OvAppStyle(QStyle* base);

    // Detaches the application's current style from the application (so it
    // survives the change) and installs an OvAppStyle over it.
    static void install();
    // Puts the wrapped style back as the application's style; the wrapper
    // is deleted by the toolkit. Does nothing when the application's style
    // is not an OvAppStyle.
    static void uninstall();

    // Sets WA_AlwaysShowToolTips and registers menus with the menu watcher;
    // the base style's polish is not called.
    void polish(QWidget* widget) override;
    using ProxyStyle::polish;

    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                            const QWidget* widget = nullptr) const override;
    QRect subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl sub,
                         const QWidget* widget = nullptr) const override;
    int pixelMetric(PixelMetric metric, const QStyleOption* option = nullptr,
                    const QWidget* widget = nullptr) const override;
    int styleHint(StyleHint hint, const QStyleOption* option = nullptr, const QWidget* widget = nullptr,
                  QStyleHintReturn* returnData = nullptr) const override;

private:
    // The option as a slider option, or null: present, version 1 or later
    // and of the slider type.
    static const QStyleOptionSlider* sliderOption(const QStyleOption* option);
    static int tickOffset(const QStyleOptionSlider* slider, int thickness);
    QRect handleRect(const QStyleOptionSlider* slider, const QWidget* widget) const;
};

#endif
