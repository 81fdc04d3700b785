// The "Edge Blending" panel: a sub-window holding the image-level blend mask
// width and Feather/Smart ratio. It may show in every view tab and restores
// its saved visibility at start. Main thread only.
#ifndef ORVANE_IMAGEBLENDINGWINDOW_H
#define ORVANE_IMAGEBLENDINGWINDOW_H

#include "workspace/GmSubWindow.h"

class CommonBlendOptsWidget;

class ImageBlendingWindow : public GmSubWindow {
    Q_OBJECT
public:
    // The toggle action goes to the action host with the shortcut.
    ImageBlendingWindow(GmModel* model, QWidget* mainWindow, QWidget* actionHost, const QString& shortcutText);

    bool isPatchPanel() const override { return false; }
    CommonBlendOptsWidget* panel() const { return panel_; }

private:
    CommonBlendOptsWidget* panel_;
};

#endif
