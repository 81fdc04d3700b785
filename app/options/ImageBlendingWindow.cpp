#include "options/ImageBlendingWindow.h"

#include "options/CommonBlendOptsWidget.h"
#include "options/values/OptionLabels.h"

ImageBlendingWindow::ImageBlendingWindow(QWidget* mainWindow, QWidget* actionHost, const QString& shortcutText)
    : GmSubWindow(edgeBlendingTitle(true), edgeBlendingTitle(), actionHost, shortcutText, mainWindow)
{
    panel_ = new CommonBlendOptsWidget(true, true);
    setWidget(panel_);
}
