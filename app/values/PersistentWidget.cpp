/*
 * Builds a widget's settings key: "Edge Finding" and "Auto-Fit" give "EdgeFinding/AutoFit".
 */
#include "values/PersistentWidget.h"

#include <QRegularExpression>

QString persistentWidgetKey(const QString& group, const QString& name)
{
    static const QRegularExpression blanksAndHyphens(QStringLiteral("[ -]"));
    QString key = group + '/' + name;
    return key.remove(blanksAndHyphens);
}
