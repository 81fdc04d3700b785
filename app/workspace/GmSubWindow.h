// The frame of every panel: a widget that floats as a small tool window over
// the main window or sits docked in the FakeDock column beside the image
// view. It adds a title bar for the docked state, a checkable show/hide
// action, the visibility rule (the user's wish, the Tab key's mode and the
// current view tab), floating and docking, and a saved state of one byte
// (the wish) followed by the floating geometry.
//
// Visibility is derived, never set directly: change the wish, the Tab mode
// or the view tab and call updateVisibility(). The toggle action's checked
// state mirrors the real visibility through the show and hide events.
// Main thread only.
#ifndef ORVANE_GMSUBWINDOW_H
#define ORVANE_GMSUBWINDOW_H

#include <QPointer>
#include <QWidget>

#include "workspace/FakeDock.h"
#include "workspace/ImageView.h"

class FakeDock;
class GmModel;
class GmSubWindowLayout;
class PanelScrollArea;
class QAction;
class QKeyEvent;
class QSizeGrip;
class TitleWidget;

class GmSubWindow : public QWidget {
    Q_OBJECT
public:
    // Object name "DockWidget: " + name. With an action host, the toggle
    // action is added to it, with the shortcut when one is given.
    GmSubWindow(const QString& name, const QString& title, QWidget* actionHost, const QString& shortcutText,
                QWidget* parent);
    ~GmSubWindow() override;

    // Replaces the content below the title bar.
    void setWidget(QWidget* content);
    QWidget* widget() const { return content_; }

    // True for a panel that always floats with its default rectangle.
    virtual bool isPatchPanel() const = 0;
    virtual void setFloating(bool floating, bool restoring);
    // ImageView::ViewTab flags the panel may show in (default all, 63).
    virtual int viewTabs() const;
    // Whether restoreState() may restore the saved wish to be visible.
    virtual bool restoresVisible() const;

    void updateVisibility();
    QByteArray saveState();
    // An empty state changes nothing; no visibility update runs.
    void restoreState(const QByteArray& state);

    QAction* toggleAction() const { return toggleAction_; }
    FakeDock* dock() const { return dock_; }
    void setDock(FakeDock* dock) { dock_ = dock; }
    bool isResizable() const { return resizable_; }
    void setResizable(bool resizable);
    bool keepsWidth() const { return keepsWidth_; }
    void setKeepsWidth(bool keeps) { keepsWidth_ = keeps; }
    // From now on the contents sit in a scroll area, so that the panel may
    // be smaller than they are (a small screen has no room for them) and
    // they scroll. There is no way back.
    void makeShrinkable();
    bool isShrinkable() const { return scroll_ != nullptr; }
    // The size that shows the contents whole.
    QSize fullSize() const;
    // The size the program gives the panel: a resizable one takes it, a
    // shrinkable one of fixed size keeps to it (its full size when larger).
    void setPlacedSize(const QSize& size);
    bool isWantedVisible() const { return wantedVisible_; }
    void setWantedVisible(bool wanted) { wantedVisible_ = wanted; }
    bool isHiddenByTab() const { return hiddenByTab_; }
    void setHiddenByTab(bool hidden) { hiddenByTab_ = hidden; }
    void setDefaultPosition(const QPoint& position) { defaultPosition_ = position; }
    void setDefaultSize(const QSize& size) { defaultSize_ = size; }
    // Where the panel floats while it has no saved geometry of its own.
    QPoint defaultPosition() const { return defaultPosition_; }
    QSize defaultSize() const { return defaultSize_; }
    QByteArray savedGeometry() const { return savedGeometry_; }
    bool userClosed() const { return userClosed_; }
    TitleWidget* titleWidget() const { return titleWidget_; }
    GmSubWindowLayout* frameLayout() const { return layout_; }
    QSizeGrip* sizeGrip() const { return sizeGrip_; }

signals:
    void visibilityChanged();
    void escapeKeyPressed(QKeyEvent* event);

public slots:
    // Shows the panel on the user's behalf, even where the rule would hide
    // it; the next visibility update applies the rule again.
    void userShow();
    void viewTabChangedSlot(ImageView::ViewTab tab);

private slots:
    void toggleViewSlot(bool on);
    void closeViewSlot();

protected:
    // The model whose active patch Backspace deletes; without one the key
    // does nothing.
    void setModelForKeys(GmModel* model);
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // Panels can outlive the model at exit.
    QPointer<GmModel> keysModel_;
    void restoreFloatingGeometry();
    void placeSizeGrip();

    QPointer<QWidget> mainWindow_;
    QPointer<FakeDock> dock_;
    GmSubWindowLayout* layout_;
    TitleWidget* titleWidget_;
    QPointer<QWidget> content_;
    bool hiddenByTab_ = false;
    bool wantedVisible_ = false;
    QSizeGrip* sizeGrip_ = nullptr;
    PanelScrollArea* scroll_ = nullptr;
    bool resizable_ = false;
    bool keepsWidth_ = false;
    QAction* toggleAction_;
    QPoint defaultPosition_{0, 0};
    QSize defaultSize_{-1, -1};
    QByteArray savedGeometry_;
    bool userClosed_ = false;
};

#endif
