/*
 * Wires a blending options widget into a sub-window: the base class gets the title both
 * untranslated and in its default form, then the model, then the widget as content.
 */
#include "options/ImageBlendingWindow.h"

#include "options/CommonBlendOptsWidget.h"
#include "values/OptionLabels.h"

ImageBlendingWindow::ImageBlendingWindow(GmModel* model, QWidget* mainWindow, QWidget* actionHost, const QString& shortcutText)
    : GmSubWindow(edgeBlendingTitle(true), edgeBlendingTitle(), actionHost, shortcutText, mainWindow)
{
    setModelForKeys(model);
    panel_ = new CommonBlendOptsWidget(model, true, true);
    setWidget(panel_);
}
