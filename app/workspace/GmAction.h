// The checkable action of a tool or of a view tab; a QAction of its own
// class so that menus and palettes can tell tool actions apart.
#ifndef ORVANE_GMACTION_H
#define ORVANE_GMACTION_H

#include <QAction>

class GmAction : public QAction {
    Q_OBJECT
public:
    GmAction(const QIcon& icon, const QString& text, QObject* parent);
    GmAction(const QString& text, QObject* parent);
};

#endif
