#include "options/ImageEdgeFinder.h"

#include "options/EdgeDetectionOptions.h"
#include "options/values/OptionLabels.h"

ImageEdgeFinder::ImageEdgeFinder(QWidget* mainWindow, QWidget* actionHost, const QString& shortcutText)
    : GmSubWindow(edgeFindingTitle(true), edgeFindingTitle(), actionHost, shortcutText, mainWindow)
{
    panel_ = new EdgeDetectionOptions(true);
    setWidget(panel_);
    panel_->setEnabled(false);
}

bool ImageEdgeFinder::canShowEdges() const
{
    EDOs* record = panel_->shownRecord();
    return record && float(record->sensitivity.value - 1) * 0.01010101f < 1.0f;
}
