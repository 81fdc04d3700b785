// What the screen layout needs of the main window, which implements it: the
// window itself (its geometry, state, flags, menu bar and saved dock
// layout), the screen-mode actions, and the parts it arranges: the tool
// palette, the "Options" bar, the panels (sub-windows) and the docked
// column that holds some of them, and the image view the floating patch
// panels keep clear of. Main thread only.
#ifndef ORVANE_SCREENLAYOUTWINDOW_H
#define ORVANE_SCREENLAYOUTWINDOW_H

#include "shell/ActionTable.h"

#include <QList>

class FakeDock;
class GmSubWindow;
class ImageView;
class NavigatorWindow;
class QAction;
class QMainWindow;
class QString;
class QToolBar;
class TipWindow;
class ToolPalette;

class ScreenLayoutWindow {
public:
    virtual QMainWindow* screenLayoutWidget() = 0;
    virtual ActionTable* actionTable() const = 0;
    // Null before the action table made its actions.
    virtual QAction* action(MainWindowActionIds::ActionId id) const = 0;
    // Each null before the tool set made it.
    virtual ToolPalette* toolPalette() const = 0;
    virtual QToolBar* optionsBar() const = 0;
    // The panels that exist, and each by its untranslated name (null when
    // there is none).
    virtual const QList<GmSubWindow*>& subWindows() const = 0;
    virtual GmSubWindow* subWindowNamed(const QString& name) const = 0;
    virtual NavigatorWindow* navigatorWindow() const = 0;
    virtual TipWindow* tipWindow() const = 0;
    virtual FakeDock* fakeDock() const = 0;
    virtual ImageView* imageView() const = 0;

protected:
    ~ScreenLayoutWindow() = default;
};

#endif
