// The "Patch Properties" panel: for the active patch, whether it is analysed
// with its own edge finding options ("Analyze Patch Separately") and what
// they are, its blending options, and whether it is protected. It shows
// "No Active Patch" while none is active, follows the active patch unless
// the user closed it, shows in the Workspace tab only, always floats, is not
// resizable and does not restore a saved visibility.
//
// Each activation binds the edge panel and the blending widgets to that
// patch; deactivation only turns the page. Main thread only.
#ifndef ORVANE_REGIONALPROPERTIES_H
#define ORVANE_REGIONALPROPERTIES_H

#include "workspace/GmSubWindow.h"

class CommonBlendOptsWidget;
class EdgeDetectionOptions;
class GmModel;
class GmRegion;
class QCheckBox;
class QGroupBox;
class QStackedWidget;
class QTabWidget;
class RegionBlendOptsWidget;

class RegionalProperties : public GmSubWindow {
    Q_OBJECT
public:
    // The toggle action goes to the action host with the shortcut.
    RegionalProperties(GmModel* model, QWidget* mainWindow, QWidget* actionHost, const QString& shortcutText);

    bool isPatchPanel() const override { return true; }
    int viewTabs() const override { return ImageView::Workspace; }
    bool restoresVisible() const override { return false; }

    // Shows the patch's blending, edge finding options and protection.
    void showRegion(GmRegion* patch);
    // Whether object edges can be shown: the shown "Number of Edges" below 100.
    bool canShowEdges() const;

    EdgeDetectionOptions* edgePanel() const { return edgePanel_; }
    CommonBlendOptsWidget* commonBlending() const { return commonBlending_; }
    RegionBlendOptsWidget* regionBlending() const { return regionBlending_; }
    QGroupBox* separateBox() const { return separateBox_; }
    QStackedWidget* pages() const { return pages_; }
    QTabWidget* tabs() const { return tabs_; }
    QCheckBox* protectBox() const { return protectBox_; }

public slots:
    void updateVisibilitySlot();
    void activeRegionChangedSlot(GmRegion* patch);
    void protectionChangedSlot(GmRegion* patch);

private slots:
    void regSmegCheckBoxStateChangedSlot();
    void protectionCheckBoxClickedSlot(bool on);

private:
    QWidget* buildEdgeFindingTab();
    QWidget* buildBlendingTab();

    GmModel* model_;
    EdgeDetectionOptions* edgePanel_;
    CommonBlendOptsWidget* commonBlending_;
    RegionBlendOptsWidget* regionBlending_;
    QGroupBox* separateBox_ = nullptr;
    QStackedWidget* pages_;
    QTabWidget* tabs_ = nullptr;
    QCheckBox* protectBox_ = nullptr;
};

#endif
