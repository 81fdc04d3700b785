/*
 * Wires the edge detection options into a sub-window and answers, from the record that panel
 * currently shows, whether object edges can be displayed. The panel starts disabled, and nothing
 * here enables it again.
 */
#include "options/ImageEdgeFinder.h"

#include "options/EdgeDetectionOptions.h"
#include "values/OptionLabels.h"

ImageEdgeFinder::ImageEdgeFinder(GmModel* model, QWidget* mainWindow, QWidget* actionHost, const QString& shortcutText)
    : GmSubWindow(edgeFindingTitle(true), edgeFindingTitle(), actionHost, shortcutText, mainWindow)
{
    setModelForKeys(model);
    panel_ = new EdgeDetectionOptions(model, true);
    setWidget(panel_);
    panel_->setEnabled(false);
}

bool ImageEdgeFinder::canShowEdges() const
{
    EDOs* record = panel_->shownRecord();
    // Without a shown record the answer is false. Sensitivity 99 gives 98 * 0.01010101f, about
    // 0.99, so true; 100 gives 99 * 0.01010101f, which rounds to 1.0f in float, so false. In
    // double the product would stay just below 1 and 100 would pass too.
    return record && float(record->sensitivity.value - 1) * 0.01010101f < 1.0f;
}
