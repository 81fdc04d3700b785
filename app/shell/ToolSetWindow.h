// What the tool set needs of the main window, which implements it: the
// window itself (it holds the "Options" bar and the brush-size keys'
// actions, and parents the tool palette), the action table's menus and
// actions the tools join, the canvas view, the colour workspace and its
// sub-window. Main thread only.
#ifndef ORVANE_TOOLSETWINDOW_H
#define ORVANE_TOOLSETWINDOW_H

#include "shell/ActionTable.h"

class ColourWorkspace;
class GmSubWindow;
class ImageView;
class QAction;
class QMainWindow;
class QString;

class ToolSetWindow {
public:
    virtual QMainWindow* toolSetWidget() = 0;
    virtual ActionTable* actionTable() const = 0;
    // Null before the action table made its actions.
    virtual QAction* action(MainWindowActionIds::ActionId id) const = 0;
    virtual ImageView* imageView() const = 0;
    virtual ColourWorkspace* colourWorkspace() const = 0;
    // Null when no sub-window has that name.
    virtual GmSubWindow* subWindowNamed(const QString& name) const = 0;

protected:
    ~ToolSetWindow() = default;
};

#endif
