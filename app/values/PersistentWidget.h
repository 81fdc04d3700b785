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

#include <type_traits>

// group + "/" + name with spaces and hyphens removed.
QString persistentWidgetKey(const QString& group, const QString& name);

template <class W, class T>
class PersistentWidget : public W {
    static_assert(std::is_same_v<T, int> || std::is_same_v<T, bool> || std::is_same_v<T, QString>,
                  "a persistent widget keeps an int, a bool or a string");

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
    T currentValue() const
    {
        if constexpr (std::is_same_v<T, int>)
            return this->value();
        else if constexpr (std::is_same_v<T, bool>)
            return this->isChecked();
        else
            return this->currentText();
    }

    // Whether the value is written at destruction; the owner may change it.
    bool persist;

private:
    // A stored value that does not convert gives 0, false or its string form.
    static T fromVariant(const QVariant& stored) { return qvariant_cast<T>(stored); }
    void restore(const T& v)
    {
        if constexpr (std::is_same_v<T, int>) {
            this->setRange(v, v);
            this->setValue(v);
        } else if constexpr (std::is_same_v<T, bool>) {
            this->setChecked(v);
        } else {
            this->insertItem(0, v, QVariant());
            this->setCurrentIndex(this->findText(v));
        }
    }

    QSettings settings_;
    QString name_;
    QString key_;
};

#endif
