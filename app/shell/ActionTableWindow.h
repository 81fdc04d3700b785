// What the action table needs of the main window, which implements it: the
// window itself (it parents the actions, the action groups and the view
// options, holds the menu bar, the status bar and the title, and takes the
// menus' actions so their shortcuts work without the menu bar), the file
// handler, the engine thread, the image view, the two panels whose edge
// finding "Show Object Edges" follows, and the commands the actions run.
// Main thread only.
#ifndef ORVANE_ACTIONTABLEWINDOW_H
#define ORVANE_ACTIONTABLEWINDOW_H

class FileHandler;
class ImageEdgeFinder;
class ImageView;
class OvSourceImage;
class QMainWindow;
class QMenu;
class RegionalProperties;
class ZembraThread;

class ActionTableWindow {
public:
    virtual QMainWindow* actionTableWidget() = 0;
    // Null before the window made it.
    virtual FileHandler* fileHandler() const = 0;
    // Null before the window made it, or once it is deleted.
    virtual ZembraThread* zembraThread() const = 0;
    virtual ImageView* imageView() const = 0;
    // Each null when it could not be built.
    virtual RegionalProperties* regionalProperties() const = 0;
    virtual ImageEdgeFinder* edgeFinder() const = 0;
    virtual void addMenuActionsToWindow(QMenu* menu) = 0;
    // Cancel follows the engine's work and a save's busy state.
    virtual void updateCancelEnabledness() = 0;
    // A new or closed image: the window's tools and tip, then the actions.
    virtual void imageChangedSlot(const OvSourceImage* image) = 0;

    // The commands the actions run.
    virtual bool fileSaveSlot() = 0;
    virtual bool fileSaveAsSlot() = 0;
    virtual void saveAndApplySlot() = 0;
    virtual void revertSlot() = 0;
    virtual void revertAllSlot() = 0;
    virtual void undoSlot() = 0;
    virtual void redoSlot() = 0;
    virtual void cancelSlot() = 0;
    virtual void invokePreferencesSlot() = 0;
    virtual void cleanAllSlot() = 0;
    virtual void cleanKeepSlot() = 0;
    virtual void cleanDeleteSlot() = 0;
    virtual void cleanComplexSlot() = 0;
    virtual void cleanLastSelectionSlot() = 0;
    virtual void generateMaskSlot() = 0;
    virtual void helpSlot() = 0;
    virtual void tutorialsSlot() = 0;
    virtual void homePageSlot() = 0;
    virtual void aboutSlot() = 0;

protected:
    ~ActionTableWindow() = default;
};

#endif
