// An input widget that keeps its value between runs: it reads the value from
// the user settings store when it is built and writes it back when it is
// destroyed (only while `persist` is set). The key is the group, "/" and the
// control's name with every space and hyphen removed; it is also the widget's
// object name. Main thread only.
//
// Instances: QSlider and QSpinBox with int (the range is first pinned to the
// restored value; the owner sets the real range afterwards, which clamps it),
// QComboBox with QString (the restored text is the only item until the owner
// fills it), QRadioButton and QCheckBox with bool.
#ifndef ORVANE_PERSISTENTWIDGET_H
#define ORVANE_PERSISTENTWIDGET_H

#include <QCheckBox>
#include <QComboBox>
#include <QRadioButton>
#include <QSettings>
#include <QSlider>
#include <QSpinBox>
#include <QString>
#include <QVariant>

// group + "/" + name with spaces and hyphens removed.
QString persistentWidgetKey(const QString& group, const QString& name);

template <class W, class T>
class PersistentWidget : public W {
public:
    // Built without a parent: the owner's layout takes it.
    PersistentWidget(const QString& group, const QString& name, const T& defaultValue, bool persist)
        : W(nullptr), persist(persist), name_(name), key_(persistentWidgetKey(group, name))
    {
        restore(fromVariant(settings_.value(key_, QVariant::fromValue(defaultValue))));
        this->setObjectName(key_);
    }
    ~PersistentWidget() override
    {
        if (persist)
            settings_.setValue(key_, QVariant::fromValue(currentValue()));
    }

    QString name() const { return name_; }
    QString key() const { return key_; }
    // The value written at destruction.
    T currentValue() const;

    // Whether the value is written at destruction; the owner may change it.
    bool persist;

private:
    static T fromVariant(const QVariant& stored);
    void restore(const T& value);

    QSettings settings_;
    QString name_;
    QString key_;
};

template <>
inline int PersistentWidget<QSlider, int>::fromVariant(const QVariant& v) { return v.toInt(); }
template <>
inline void PersistentWidget<QSlider, int>::restore(const int& v)
{
    setRange(v, v);
    setValue(v);
}
template <>
inline int PersistentWidget<QSlider, int>::currentValue() const { return value(); }

template <>
inline int PersistentWidget<QSpinBox, int>::fromVariant(const QVariant& v) { return v.toInt(); }
template <>
inline void PersistentWidget<QSpinBox, int>::restore(const int& v)
{
    setRange(v, v);
    setValue(v);
}
template <>
inline int PersistentWidget<QSpinBox, int>::currentValue() const { return value(); }

template <>
inline QString PersistentWidget<QComboBox, QString>::fromVariant(const QVariant& v) { return v.toString(); }
template <>
inline void PersistentWidget<QComboBox, QString>::restore(const QString& v)
{
    insertItem(0, v, QVariant());
    setCurrentIndex(findText(v));
}
template <>
inline QString PersistentWidget<QComboBox, QString>::currentValue() const { return currentText(); }

template <>
inline bool PersistentWidget<QRadioButton, bool>::fromVariant(const QVariant& v) { return v.toBool(); }
template <>
inline void PersistentWidget<QRadioButton, bool>::restore(const bool& v) { setChecked(v); }
template <>
inline bool PersistentWidget<QRadioButton, bool>::currentValue() const { return isChecked(); }

template <>
inline bool PersistentWidget<QCheckBox, bool>::fromVariant(const QVariant& v) { return v.toBool(); }
template <>
inline void PersistentWidget<QCheckBox, bool>::restore(const bool& v) { setChecked(v); }
template <>
inline bool PersistentWidget<QCheckBox, bool>::currentValue() const { return isChecked(); }

#endif
