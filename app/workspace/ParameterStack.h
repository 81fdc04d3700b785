// The rows of numeric parameters on a tool's options page: each row a label,
// a slider and a spin box kept in step, found again by name. A spin box made
// with the persist flag keeps its value in the settings store under the
// stack's group. Main thread only.
#ifndef ORVANE_PARAMETERSTACK_H
#define ORVANE_PARAMETERSTACK_H

#include <QMap>
#include <QPointer>
#include <QWidget>

class QGridLayout;
class QSpinBox;

class ParameterStack : public QWidget {
    Q_OBJECT
public:
    // Flags: placement and look of the rows.
    enum Flag {
        HiddenSpinBoxes = 1,
        NoSlider = 2,
        SliderAbove = 4,
        SliderBetween = 8,
        SliderBelow = 16,
        NoSeparators = 32,
        PlainSeparators = 64,
        RaisedSeparators = 128,
        SunkenSeparators = 256,
    };

    ParameterStack(Qt::Orientation orientation, int flags);

    // Set before adding parameters.
    void setSettingsGroup(const QString& group) { group_ = group; }
    const QString& settingsGroup() const { return group_; }

    // False, and nothing added, when the name already has a row. The spin
    // box starts at the stored value (or the default), clamped into the range.
    bool addParameter(const QString& name, const QString& label, int minimum, int maximum, int defaultValue,
                      const QString& suffix, QObject* receiver, const char* slot, bool persist);
    // False for an unknown name; true without connecting when receiver or slot is null.
    bool connectParameter(const QString& name, QObject* receiver, const char* slot);
    bool setParameterHelp(const QString& name, const QString& toolTip, const QString& whatsThis);
    // The row's widgets in layout order; false for an unknown row.
    bool rowWidgets(const QString& name, QList<QWidget*>* widgets) const;
    // 0 for an unknown name.
    int value(const QString& name) const;
    QSpinBox* spinBox(const QString& name) const;
    QGridLayout* grid() const { return grid_; }

private:
    QWidget* separator();

    QString group_;
    Qt::Orientation orientation_;
    int flags_;
    QGridLayout* grid_;
    int nextRow_ = 0;
    int nextColumn_ = 0;
    QMap<QString, QPointer<QSpinBox>> parameters_;
};

#endif
