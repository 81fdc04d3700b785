// The main window's central area: a tab bar with the Source, Workspace and
// Cut-out tabs over one shared page, the scrolling workspace with the canvas.
// The tabs own no pages; the canvas changes its display mode when the tab
// changes. Tools, panels, the navigator and the main window switch tabs,
// zoom and scroll through this view. Main thread only.
//
// A tab change runs, in this order: switchToTab(page index), the tab's
// action checked, viewTabChanged(tab value).
#ifndef ORVANE_IMAGEVIEW_H
#define ORVANE_IMAGEVIEW_H

#include <QList>
#include <QPoint>
#include <QWidget>

#include "model/ImageCoords.h"

class GmAction;
class GmModel;
class GmZoomWidget;
class OvWorkspace;
class QAction;
class QActionGroup;
class QStackedWidget;
class QTabBar;

// A rectangle in image coordinates (x, y, width, height).
using GRectF = QRectF;

class ImageView : public QWidget {
    Q_OBJECT
public:
    // Flags: one names a tab, several say where a tool or panel works.
    enum ViewTab { Source = 1, Workspace = 2, Cutout = 4 };
    Q_ENUM(ViewTab)

    // Stores itself as the process-wide view; starts on the Workspace tab.
    explicit ImageView(GmModel* model, QWidget* mainWindow);
    ~ImageView() override;

    static ImageView* instance();

    // The current tab's value; Workspace when the current index is no tab's.
    ViewTab currentViewTab() const;
    bool hasCurrentTabRecord() const;
    // Keeps a current tab whose value is in allowed and returns its value;
    // else makes the first tab of value preferred current and returns 0; the
    // number of tabs when no tab has that value.
    int ensureViewTab(int allowed, int preferred);
    GmAction* addViewTab(QWidget* widget, const QString& title, const QString& whatsThis, const QString& toolTip,
                         int value);

    OvWorkspace* workspace() const { return workspace_; }
    GmZoomWidget* canvas() const;
    QTabBar* tabBar() const { return tabBar_; }
    const QList<QAction*>& tabActions() const { return tabActions_; }
    QSize minimumSizeHint() const override;

public slots:
    void fitImageOnScreenSlot();
    void minCheckedMoveImageViewportToSlot(const ImageRectF& rect);
    void moveImageViewportToSlot(const ImageRectF& rect);
    void panImageViewportSlot(const QPoint& delta);
    void centreViewportOnSlot(const QPoint& imagePoint);
    void zoomInSlot();
    void zoomOutSlot();
    void zoomToSlot(double factor);
    void zoomTo100PercentSlot();

signals:
    void sayViewportRectChanged(const GRectF& rect, qreal zoom);
    void viewTabChanged(ImageView::ViewTab tab);
    void activateArrowTargetAt(const ImagePointF& p);
    void zoomChanged(double zoom);
    void addTabAction(QAction* action);
    void switchToTab(int pageIndex);

private slots:
    void currentTabChanged(int index);
    void switchTab();

private:
    struct TabRecord {
        int value;
        int page;
    };

    GmModel* model_;
    QTabBar* tabBar_;
    QStackedWidget* pages_;
    int nextPageIndex_ = 0;
    QWidget* mainWindow_;
    OvWorkspace* workspace_ = nullptr;
    QActionGroup* tabGroup_;
    QList<QAction*> tabActions_;
    QList<TabRecord> tabs_;
};

#endif
