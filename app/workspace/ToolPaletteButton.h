// A button of the tool palette. A button holding several actions (a group of
// tools) shows the action last used and marks itself with a small triangle;
// a button may run a second action on a double click. Main thread only.
#ifndef ORVANE_TOOLPALETTEBUTTON_H
#define ORVANE_TOOLPALETTEBUTTON_H

#include <QElapsedTimer>
#include <QPointer>
#include <QToolButton>

class ToolPaletteButton : public QToolButton {
    Q_OBJECT
public:
    explicit ToolPaletteButton(QWidget* parent = nullptr);

    void setDoubleClickAction(QAction* action) { doubleClickAction_ = action; }
    QAction* doubleClickAction() const { return doubleClickAction_; }

protected:
    // A second click within the double-click interval runs the double-click
    // action instead of the default one.
    void nextCheckState() override;
    void paintEvent(QPaintEvent* event) override;

private:
    QPointer<QAction> doubleClickAction_;
    QElapsedTimer lastClick_;
};

#endif
