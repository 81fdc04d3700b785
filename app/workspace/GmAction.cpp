/*
 * Passes its arguments on to QAction and adds nothing else.
 */
#include "workspace/GmAction.h"

GmAction::GmAction(const QIcon& icon, const QString& text, QObject* parent) : QAction(icon, text, parent) {}

GmAction::GmAction(const QString& text, QObject* parent) : QAction(text, parent) {}
