// The "Tools" dock: a two-column grid of tool buttons with an optional
// header link on top. The main window fills it and keeps its placement
// (saveState / restoreState: a 10-byte record). Main thread only.
#ifndef ORVANE_TOOLPALETTE_H
#define ORVANE_TOOLPALETTE_H

#include <QDockWidget>
#include <QList>
#include <QPoint>
#include <QSize>

class QAction;
class QGridLayout;
class QMainWindow;
class QVBoxLayout;
class ToolPaletteButton;

class ToolPalette : public QDockWidget {
    Q_OBJECT
public:
    struct Placement {
        bool hiddenByTab = false;
        bool wantedVisible = true;
        bool floating = false;
        QPoint floatingPos{-1, -1};
    };

    // Docks itself on the main window's left side (floats without one); the
    // toggle action "Tools" goes to the action host with the shortcut.
    ToolPalette(QMainWindow* mainWindow, QWidget* actionHost, const QString& shortcutText);

    void setHeaderLink(const QString& normalPixmapFile, const QString& activePixmapFile, const QString& toolTip,
                       const QString& link);
    // Null without an action.
    ToolPaletteButton* addToolButton(QAction* action, int columnSpan = 1, Qt::Alignment alignment = Qt::AlignCenter);
    // Null for fewer than two actions or a null first or second one.
    ToolPaletteButton* addToolGroupButton(const QList<QAction*>& actions);
    // Null when either action is missing.
    ToolPaletteButton* addToolButtonWithWidget(QAction* action, QAction* doubleClickAction);
    void addSeparator();
    // Places a widget at the next cell; one that does not fit in the row
    // starts the next (with a warning). The rows advance by its row span.
    void addWidget(QWidget* widget, int rowSpan, int columnSpan, Qt::Alignment alignment = Qt::AlignCenter);
    void setHiddenByTab(bool hide);

    QByteArray saveState();
    void restoreState(const QByteArray& bytes);

    Placement& placement() { return placement_; }
    QGridLayout* grid() const { return grid_; }
    const QString& headerLink() const { return headerLink_; }

protected:
    bool event(QEvent* event) override;

private slots:
    void invokeHeaderLink();
    void slotTopLevelChanged(bool topLevel);

private:
    ToolPaletteButton* newButton(const QSize& iconSize);
    void fitTitle();
    void place(QWidget* widget, int rowSpan, int columnSpan, Qt::Alignment alignment);

    QString headerLink_;
    int columns_ = 2;
    int nextColumn_ = 0;
    int nextRow_ = 1;
    QSize iconSize_{-1, -1};
    QVBoxLayout* frameLayout_ = nullptr;
    QGridLayout* grid_ = nullptr;
    Placement placement_;
};

#endif
