// The docking column beside the image view: a plain widget in the main
// splitter that stacks the docked sub-windows above a stretch, shows itself
// only while one of them is visible, and widens itself (taking the width
// from the image view's pane) so that the widest visible one fits. A column
// taller than the window scrolls, so that expanding a panel never makes the
// window taller than the screen.
// Main thread only.
#ifndef ORVANE_FAKEDOCK_H
#define ORVANE_FAKEDOCK_H

#include <QPointer>
#include <QWidget>

class GmSubWindow;
class QScrollArea;
class QSplitter;
class QVBoxLayout;

class FakeDock : public QWidget {
    Q_OBJECT
public:
    // A hidden child of the splitter (its second pane).
    explicit FakeDock(QSplitter* splitter);
    // The docked windows are deleted with the dock; they forget it first.
    ~FakeDock() override;

    // Inserts above the stretch: resizable windows take the free height.
    void addSubWindow(GmSubWindow* window);
    void removeSubWindow(GmSubWindow* window);
    bool holds(GmSubWindow* window) const;
    // The column's layout: the docked windows, then the stretch.
    QVBoxLayout* columnLayout() const { return layout_; }
    QScrollArea* scrollArea() const { return scroll_; }

    // As wide as the widest docked window, with room for the scroll bar
    // when the column is taller than the dock.
    QSize minimumSizeHint() const override;

public slots:
    void childVisibilityChanged();

protected:
    // Follows the column's size: its minimum width may change.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QScrollArea* scroll_;
    QWidget* column_;
    QVBoxLayout* layout_;
    QPointer<QSplitter> splitter_;
};

#endif
