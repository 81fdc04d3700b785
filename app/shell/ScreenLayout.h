// The main window's screen modes and layout: the screen mode and the Tab
// key's state, the normal geometry kept for the way back from a full-screen
// mode, the layout saved between runs and the default layout of a first
// start, and the places of the floating panels (the right-hand column, the
// colour workspace and Patch Properties beside the window or over the
// image).
// It arranges the window's own panels, palette and "Options" bar; it owns
// none of them.
//
// Its methods live in files named after it:
//   ScreenLayout.cpp        the saved layout and the default panel places
//   ScreenLayoutModes.cpp   the screen modes and the Tab key
//   ScreenLayoutPanels.cpp  the places of the colour workspace and Patch
//                           Properties
//   ScreenLayoutPlaces.cpp  the search for a place, as plain geometry
//
// Main thread only.
#ifndef ORVANE_SCREENLAYOUT_H
#define ORVANE_SCREENLAYOUT_H

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QRect>

#include <functional>

class GmSubWindow;
class QSplitter;
class QWidget;
class ScreenLayoutWindow;

// The window's screen modes and Tab states, named by the window's interface.
struct MainWindowScreenModes {
    enum ScreenMode { ScreenNormal = 0, ScreenFullWithMenu = 1, ScreenFull = 2 };
    enum TabState { TabAllShown = 0, TabAllHidden = 1, TabPanelsHidden = 2 };
    // The version of the saved layout; another saved value means the default.
    static constexpr int UiStateVersion = 2;
};

class ScreenLayout : public QObject, public MainWindowScreenModes {
public:
    // A child of the window's widget.
    explicit ScreenLayout(ScreenLayoutWindow* window);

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

    // A place floating panels may take: a rectangle and the corner they keep to.
    struct PanelRegion {
        QRect rect;
        Qt::Alignment align;
    };
    // Where a group of floating panels may go and what it should not cover.
    struct PanelRoom {
        QRect screen;                // the available screen area
        QList<PanelRegion> regions;  // best first
        QPoint imageCentre;          // null: no image
        QRect patch;                 // the patch being edited; invalid: none
        QRect image;                 // the part of the image in view; invalid: none
        QList<QRect> shownPanels;    // frames of panels already shown
        QList<QRect> dockedPanels;   // the docked column, the palette and the "Options" bar
        QList<QRect> windowBars;     // the menu bar, the status bar's message and progress
        // What the user reaches for while editing: the "Options" bar, the
        // docked Navigator with its zoom box, the status bar's controls.
        QList<QRect> controls;
        int gap = 8;
    };
    // What a place covers that it should not, compared in this order: off
    // the screen, over the menu bar, the status bar's message and progress
    // or a control, or over a shown panel, and how much of these; how much
    // of the patch, how much of the image in view (for the frames kept clear
    // of it), how much of the docked panels; outside its region or over the
    // image's centre.
    struct PlaceCost {
        int hardFaults = 0;
        qint64 coveredArea = 0;
        qint64 patchArea = 0;
        qint64 imageArea = 0;
        qint64 dockedArea = 0;
        int softFaults = 0;
        bool operator<(const PlaceCost& other) const;
        bool isNone() const
        {
            return !hardFaults && !coveredArea && !patchArea && !imageArea && !dockedArea && !softFaults;
        }
        // The cost of two places taken together.
        PlaceCost& operator+=(const PlaceCost& other);
    };
    // The top-left corners of the frames, placed together as a column (or
    // a row) in one of the regions, or moved just off the patch when that
    // place covers it: the place of least cost. In a tie a region's own
    // place wins over a moved one, and the first region over later ones.
    // `clearOfImage` marks the frames that count what they cover of the
    // image in view (none when empty).
    static QList<QPoint> placeGroup(const QList<QSize>& frames, const PanelRoom& room, PlaceCost* cost = nullptr,
                                    const QList<bool>& clearOfImage = {});

    // The top-left corner nearest `frame`'s (the fewest pixels moved) where
    // the frame lies on the screen clear of the bars, the controls and the
    // shown panels, among the places that step off what it covers, up to
    // three steps; in a tie, the one that covers least of the rest. False
    // where none of these is clear.
    static bool nearestClearPlace(const QRect& frame, const PanelRoom& room, QPoint* at);

    // A floating panel to place: its frame at full size, the least frame
    // it may shrink to (the full one: it never shrinks), whether it keeps
    // clear of the image in view, and the room a scroll bar takes.
    struct PanelToPlace {
        QSize full;
        QSize least;
        bool clearOfImage = false;
        int scrollBar = 0;
    };
    // The frames of the panels, in their order. The search goes from the
    // place that keeps clear of the most to the one that keeps clear of
    // the least: of the patch, the image in view (for the panels that ask)
    // and the docked panels, then of the patch and the docked panels, then
    // of the patch alone, and last of nothing beyond the screen, the bars,
    // the controls and the shown panels. At each step the panels go at
    // their full sizes, together or one after the other, and where that
    // finds no place, shrunk as little as finds one. Where no step finds a
    // place, the panels take the place of least cost, shrunk where that
    // covers less.
    static QList<QRect> planPanels(const QList<PanelToPlace>& panels, const PanelRoom& room,
                                   PlaceCost* cost = nullptr);

protected:
    // Watches the floating patch panels' sizes.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void arrangePanelsForScreenMode(bool full, bool restoring);
    void setGeometryWithinScreen(QRect& rect);
    // Keeps the floating panels that are shown above the window.
    void keepPanelsAbove();
    void setDefaultLayout();
    void keepNormalLayout();
    void restoreNormalLayout();
    void applyNormalDockWidth();
    // The splitter holding the image view and the docked column.
    QSplitter* dockSplitter() const;
    void dockSplitterResized();
    void forgetNormalDockWidth();
    // The height a window frame adds (its title bar).
    int frameTitleHeight() const;
    void placePatchPanels();
    void separatePatchPanels();
    // Places the patch panels again when one that shows covers the bars,
    // the controls or a shown panel (the window resized under it, a view
    // switch changed the bars); once per turn of the event loop.
    void scheduleClearCheck();
    void keepPatchPanelsClear();
    // The menu bar and the part of the status bar that shows the message
    // and progress, in screen coordinates (those shown).
    QList<QRect> windowBars() const;
    // The "Options" bar, the docked Navigator (its zoom box in it) and the
    // status bar's controls, in screen coordinates (those shown and docked).
    QList<QRect> controls() const;
    // The screen's available area a panel's frame spanning `frame`'s
    // columns keeps to: below the menu bar and above the status bar's
    // message and progress where it reaches over them.
    QRect panelBand(const QRect& frame) const;
    // Moves (and, when resizable and too tall, shrinks) a shown floating
    // panel so that its frame lies in its band: its title bar reachable.
    void keepPanelInBand(GmSubWindow* panel);
    QRect panelFrame(const QWidget* panel) const;
    PanelRoom patchPanelRoom() const;
    // Gives each panel its frame: its place and its size for the user.
    void applyPlaces(const QList<GmSubWindow*>& panels, const QList<QRect>& frames);

    ScreenLayoutWindow* window_;
    int screenMode_ = ScreenNormal;
    int tabState_ = TabAllShown;
    bool savedMaximized_ = false;
    QRect savedNormalGeometry_;
    // The docked parts of the normal mode, kept while a full-screen mode is
    // on; the column's width also after it, until the user moves the divider.
    QByteArray normalDockState_;
    int normalDockWidth_ = -1;
    // The splitter whose resizes apply that width again; kept here so the
    // event filter never asks the window, which may be part-destroyed.
    QPointer<QSplitter> watchedSplitter_;
    // The window's widget, compared with without asking the window.
    QWidget* windowWidget_;
    // Set while keepPanelsAbove() hides and shows the panels.
    bool remappingPanels_ = false;
    bool clearCheckPending_ = false;
};

#endif
