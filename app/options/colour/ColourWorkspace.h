// The floating "Color Workspace" panel: the colour display with its axis
// labels and axis menus, histogram and colour-map modes, the colour
// resolution, four view filters, and four bucket buttons that turn the
// highlighted pixels into a brush stroke of keep, delete, blend or
// unassigned. It shows itself with the Color Sampler tool or an active
// patch. Main thread only.
//
// Methods live in:
//   ColourWorkspace.cpp         construction, bindings, slots of the form
//   ColourWorkspaceActions.cpp  axis menus, visibility, bucket assignment
//   ColourWorkspaceTexts.cpp    the help texts
#ifndef ORVANE_COLOURWORKSPACE_H
#define ORVANE_COLOURWORKSPACE_H

#include <QIcon>
#include <QImage>
#include <QPointer>
#include <QStringList>

#include "colourSpace.h"
#include "options/colour/ColourWorkspaceForm.h"
#include "workspace/GmSubWindow.h"
#include "zembra.h"

class ColourWorkspaceSelectTool;
class GmRegion;
class GmTool;
class OvSourceImage;
class QSlider;

class ColourWorkspace : public GmSubWindow {
    Q_OBJECT
public:
    // The main window builds it with the name "Color Workspace", its title,
    // its sub-window action host, the shortcut "C" and itself as parent.
    ColourWorkspace(const QString& name, const QString& title, QWidget* actionHost, const QString& shortcutText,
                    QWidget* parent);
    ~ColourWorkspace() override;

    bool isPatchPanel() const override { return true; }
    int viewTabs() const override;
    bool restoresVisible() const override { return false; }

    // Binds the Color Sampler: its samples select in the display, a click in
    // the display makes it current. Null unbinds.
    void setSelectTool(ColourWorkspaceSelectTool* tool);
    ColourWorkspaceSelectTool* selectTool() const;
    // Makes the slider move together with the resolution slider.
    void linkResolutionSlider(QSlider* slider);

    ColourDisplay* display() const { return form_.colourDisplay_; }
    const ColourWorkspaceForm& form() const { return form_; }
    const QStringList& axisNames() const { return axisNames_; }
    // Whether the display shows a highlight (the canvas paints it then).
    bool showsHighlight() const;

    // The other axis after choosing `chosen` for one: kept when it is a
    // different channel of the same family, else lightness for hue, hue for
    // lightness or saturation, green for red, red for green or blue.
    static Ot::colour::channel otherAxisFor(int chosen, int other);

public slots:
    void opacityChanged(int opacity);
    void imageChanged(const OvSourceImage* image);
    void statusImageChanged(const QImage* statusImage);
    void regionChanged(GmRegion* region);
    void modeChanged();
    void statusesViewedChanged(bool checked);
    void updateVisibilitySlot();
    void chooseHorizontalAxis();
    void chooseVerticalAxis();
    void colourBitsChanged(int bits);
    void toUnassigned();
    void toKeep();
    void toDrop();
    void toBlend();
    // Turns the highlighted pixels into a select command of that status
    // (1 unassigned, 2 keep, 4 delete, 8 blend) and clears the highlight.
    void goTo(ZeStatus status);
    void updateReassignmentButtons();
    void viewUnassignedChangedSlot(bool on);
    void viewKeepChangedSlot(bool on);
    void viewDropChangedSlot(bool on);
    void viewBlendChangedSlot(bool on);

protected:
    void hideEvent(QHideEvent* event) override;

private:
    void connectForm();
    void connectDocument();
    void makeViewIcons();
    void setHelpTexts();
    void installMouseFilter();
    // Runs the axis menu for one chooser; the chosen channel, or -1.
    int runAxisMenu(QToolButton* chooser, int current);
    void applyAxes(Ot::colour::channel horizontal, Ot::colour::channel vertical);

    ColourWorkspaceForm form_;
    QPointer<ColourWorkspaceSelectTool> selectTool_;
    QImage picture_;
    QStringList axisNames_;
    QIcon onIcons_[4];
    QIcon offIcons_[4];
    QPointer<GmTool> rememberedTool_;
    QPointer<GmRegion> lastRegion_;
    int lastEditCount_ = -1;
};

#endif
