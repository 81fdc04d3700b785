// Base of every tool of the workspace. A tool owns one checkable action in
// an exclusive group; triggering it makes the tool current. The canvas hands
// mouse events on the image (already in image coordinates) to the current
// tool, the main window hands it every key event.
//
// Process-wide: the current tool, the shared options panel and action group,
// and the two fallback tools (the select tool, then the NoTool) used when
// the current tool can no longer work. Main thread only.
#ifndef ORVANE_GMTOOL_H
#define ORVANE_GMTOOL_H

#include <QColor>
#include <QCursor>
#include <QIcon>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

#include "workspace/GmAction.h"

#include "model/ImageCoords.h"
#include "model/GmRegion.h"
#include "model/PaintMode.h"

class ArrowTarget;
class GmModel;
class QActionGroup;
class QKeyEvent;
class QMouseEvent;
class ToolOptions;

class GmTool : public QObject {
    Q_OBJECT
public:
    // Left button as the canvas saw it: 0 up, 1 just pressed, 2 dragging.
    struct LeftButtonState {
        int state = 0;
        int previous = 0;
        void update(const QMouseEvent* event);
        void reset() { state = previous = 0; }
    };

    // The tool works on model, which outlives it. Null group, options panel:
    // the shared ones. The action goes into the
    // action host (a menu) and into a QToolBar or QPushButton when given.
    GmTool(GmModel* model, const QString& name, const QString& displayName, const QIcon& icon, const QString& shortcutText,
           const QString& tipText, QActionGroup* actionGroup, QWidget* actionHost, QWidget* toolBarOrButton,
           ToolOptions* optionsPanel);
    // A current tool hands over to the NoTool; the options page is deleted.
    // The last tool deletes the shared options panel and action group.
    ~GmTool() override;

    virtual QCursor cursor() const;
    virtual void mousePress(QMouseEvent* event, const ImagePointF& p);
    virtual void mouseMove(QMouseEvent* event, const ImagePointF& p);
    virtual void mouseRelease(QMouseEvent* event, const ImagePointF& p);
    virtual void mouseDoubleClick(QMouseEvent* event, const ImagePointF& p);
    // Escape: preview, else active patch, else active forced edge, else the select tool.
    virtual void cancel();
    virtual void keyEvent(QKeyEvent* event);
    // ImageView::ViewTab flags the tool works in.
    virtual int viewTabs() const;
    virtual int preferredViewTab() const;
    virtual bool clearsPreviewOnPress() const;
    virtual bool usesBrushCursor() const;
    virtual QColor outlineColour() const;
    virtual QColor maskColour() const;
    // Default: the model holds a source image.
    virtual bool isUsable() const;
    // The PaintMode the canvas paints `target` in while this tool is current.
    virtual int targetDrawMode(ArrowTarget* target) const;
    virtual GmTool* previousTool() const;
    virtual void activate(GmTool* previous) = 0;
    virtual void deactivate(GmTool* next) = 0;
    virtual bool clearsHighlightOnSelect() const;

    bool isAvailableInCurrentViewTab() const;
    // "<p><b>display name</b></p>" + tip; empty for an empty tip.
    void setHelpText(const QString& tip);

    // Null once the document is gone (at exit).
    GmModel* model() const;
    const QString& name() const { return name_; }
    const QString& displayName() const { return displayName_; }
    GmAction* action() const { return action_; }
    QWidget* optionsPage() const { return optionsPage_; }
    ToolOptions* optionsPanel() const { return optionsPanel_; }
    LeftButtonState& leftButton() { return leftButton_; }

    static GmTool* currentTool();
    static ToolOptions* sharedOptionsPanel();
    static QActionGroup* sharedActionGroup();
    // The fallbacks, in order; each stores itself when built.
    static GmTool* selectTool();
    static GmTool* noTool();
    static void setSelectTool(GmTool* tool);

public slots:
    void setEnabledSlot();
    // Selects this tool when usable and returns true; otherwise moves an
    // unusable current tool to a fallback and returns false.
    bool installSlot();

signals:
    void userCreatedRegion(GmRegion* region);

protected:
    void setOptionsPage(QWidget* page) { optionsPage_ = page; }
    static void setNoTool(GmTool* tool);
    // The select tool if usable, else the NoTool, when the current tool is unusable.
    static void fallBackFromUnusableCurrent();

private slots:
    void selectToolSlot();

private:
    // Tools can outlive the document at exit, when a dying tool still hands
    // over to the NoTool.
    QPointer<GmModel> model_;
    LeftButtonState leftButton_;
    QString name_;
    QString displayName_;
    // Owned by the action group, which may go first (with the main window).
    QPointer<GmAction> action_;
    ToolOptions* optionsPanel_ = nullptr;
    QPointer<QWidget> optionsPage_;
};

#endif
