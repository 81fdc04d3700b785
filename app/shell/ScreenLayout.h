// The main window's screen modes and layout: the screen mode and the Tab
// key's state, the normal geometry kept for the way back from a full-screen
// mode, the layout saved between runs and the default layout of a first
// start, and the places of the floating panels (the right-hand column, the
// colour workspace and Patch Properties beside the window or the palette).
// It arranges the window's own panels, palette and "Options" bar; it owns
// none of them.
//
// Its methods live in files named after it:
//   ScreenLayout.cpp        the saved layout and the default panel places
//   ScreenLayoutModes.cpp   the screen modes and the Tab key
//
// Main thread only.
#ifndef ORVANE_SCREENLAYOUT_H
#define ORVANE_SCREENLAYOUT_H

#include <QObject>
#include <QRect>

#include <functional>

class GmSubWindow;
class OvMainWindow;
class QWidget;

// The window's screen modes and Tab states, named by the window's interface.
struct MainWindowScreenModes {
    enum ScreenMode { ScreenNormal = 0, ScreenFullWithMenu = 1, ScreenFull = 2 };
    enum TabState { TabAllShown = 0, TabAllHidden = 1, TabPanelsHidden = 2 };
    // The version of the saved layout; another saved value means the default.
    static constexpr int UiStateVersion = 2;
};

class ScreenLayout : public QObject, public MainWindowScreenModes {
public:
    explicit ScreenLayout(OvMainWindow* window);

    int screenMode() const { return screenMode_; }
    int tabState() const { return tabState_; }
    QRect savedNormalGeometry() const { return savedNormalGeometry_; }
    bool savedMaximized() const { return savedMaximized_; }

    // Enters a screen mode (0, 1 or 2); `restoring` while the saved layout
    // is being applied.
    void setScreenMode(int mode, bool restoring);
    void connectScreenModeActions();
    // 0 to 1, 1 to 2, 2 to 0.
    void toggleScreenMode();
    // Tab (false) hides or shows everything, Shift+Tab (true) the panels.
    void tabPressed(bool shift);
    void saveUiState();
    void restoreUiState();
    void setDefaultSubWindowState();
    // A panel that always floats: placed beside the window or the palette
    // until it has a place of its own, and kept clear of the other one.
    void floatPatchPanel(GmSubWindow* panel);

    // The screen area available to the window (without the task bar).
    QRect availableScreenArea() const;
    // Replaces the screen area the window sees (tests); empty: the real one.
    static void setScreenAreaHook(std::function<QRect(const QWidget*)> hook);
    // The rectangle cut and moved into the area, in the order the window
    // uses when it returns to the normal screen mode.
    static QRect keptWithinArea(QRect rect, const QRect& area);

protected:
    // Watches the floating patch panels' sizes.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void arrangePanelsForScreenMode(bool full, bool restoring);
    void setGeometryWithinScreen(QRect& rect);
    // Keeps the floating panels that are shown above the window.
    void keepPanelsAbove();
    void setDefaultLayout();
    // The height a window frame adds (its title bar).
    int frameTitleHeight() const;
    void placePatchPanels();
    void separatePatchPanels();
    QRect panelFrame(const QWidget* panel) const;

    OvMainWindow* window_;
    int screenMode_ = ScreenNormal;
    int tabState_ = TabAllShown;
    bool savedMaximized_ = false;
    QRect savedNormalGeometry_;
    // Where the colour workspace and Patch Properties float when the screen
    // has no room beside the window.
    int patchPanelsLeft_ = 0;
    // Set while keepPanelsAbove() hides and shows the panels.
    bool remappingPanels_ = false;
};

#endif
