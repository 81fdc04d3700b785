// Settings-backed spin boxes and check boxes for the tool pages. The key is
// the group, "/" and the name without spaces and hyphens; it is also the
// widget's object name. With persist set, the value is written back when
// the widget is destroyed.
#ifndef ORVANE_PERSISTENTSPINBOX_H
#define ORVANE_PERSISTENTSPINBOX_H

#include <QString>

class QCheckBox;
class QSpinBox;

QSpinBox* makePersistentSpinBox(const QString& group, const QString& name, int defaultValue, bool persist);
QCheckBox* makePersistentCheckBox(const QString& group, const QString& name, bool defaultValue, bool persist);

#endif
