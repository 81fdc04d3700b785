/*
 * Makes spin boxes and check boxes that load their value from the default QSettings store when
 * built and save it in their destructor. Callers get plain Qt base pointers; the virtual
 * destructors make a delete through those pointers save as well.
 */
#include "workspace/PersistentSpinBox.h"

#include <QCheckBox>
#include <QRegularExpression>
#include <QSettings>
#include <QSpinBox>

namespace {

// Group "Brush" and name "Max-Size 1" give "Brush/MaxSize1". Names that differ only in spaces or
// hyphens share one stored value.
QString settingsKey(const QString& group, const QString& name)
{
    return group + QLatin1Char('/') + QString(name).remove(QRegularExpression(QStringLiteral("[ -]")));
}

class StoredSpinBox : public QSpinBox {
public:
    StoredSpinBox(const QString& key, int defaultValue, bool persist) : key_(key), persist_(persist)
    {
        setObjectName(key);
        // A new QSpinBox runs from 0 to 99 and would cut a stored 250 to 99.
        const int stored = QSettings().value(key, defaultValue).toInt();
        // The stored value survives until the owner sets the real range.
        setRange(stored, stored);
        setValue(stored);
    }
    ~StoredSpinBox() override
    {
        // The base class is still whole while this body runs, so value() is valid here.
        if (persist_)
            QSettings().setValue(key_, value());
    }

private:
    QString key_;
    bool persist_;
};

class StoredCheckBox : public QCheckBox {
public:
    StoredCheckBox(const QString& key, bool defaultValue, bool persist) : key_(key), persist_(persist)
    {
        setObjectName(key);
        setChecked(QSettings().value(key, defaultValue).toBool());
    }
    ~StoredCheckBox() override
    {
        if (persist_)
            QSettings().setValue(key_, isChecked());
    }

private:
    QString key_;
    bool persist_;
};

}  // namespace

QSpinBox* makePersistentSpinBox(const QString& group, const QString& name, int defaultValue, bool persist)
{
    return new StoredSpinBox(settingsKey(group, name), defaultValue, persist);
}

QCheckBox* makePersistentCheckBox(const QString& group, const QString& name, bool defaultValue, bool persist)
{
    return new StoredCheckBox(settingsKey(group, name), defaultValue, persist);
}
