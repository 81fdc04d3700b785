// The floating "Edge Finding" panel: a sub-window holding the image-level
// edge finding panel, disabled until an image arrives. Main thread only.
#ifndef ORVANE_IMAGEEDGEFINDER_H
#define ORVANE_IMAGEEDGEFINDER_H

#include "workspace/GmSubWindow.h"

class EdgeDetectionOptions;

class ImageEdgeFinder : public GmSubWindow {
    Q_OBJECT
public:
    // The toggle action goes to the action host with the shortcut.
    ImageEdgeFinder(GmModel* model, QWidget* mainWindow, QWidget* actionHost, const QString& shortcutText);

    bool isPatchPanel() const override { return false; }
    // Whether object edges can be shown: "Number of Edges" below 100.
    bool canShowEdges() const;
    EdgeDetectionOptions* panel() const { return panel_; }

private:
    EdgeDetectionOptions* panel_;
};

#endif
