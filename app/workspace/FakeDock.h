// The docking column beside the image view: a plain widget in the main
// splitter that stacks the docked sub-windows above a stretch, shows itself
// only while one of them is visible, and widens itself (taking the width
// from the image view's pane) so that the widest visible one fits.
// Main thread only.
#ifndef ORVANE_FAKEDOCK_H
#define ORVANE_FAKEDOCK_H

#include <QPointer>
#include <QWidget>

class GmSubWindow;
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

public slots:
    void childVisibilityChanged();

private:
    QVBoxLayout* layout_;
    QPointer<QSplitter> splitter_;
};

#endif
