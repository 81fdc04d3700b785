// ColourWorkspace: the What's This texts of the panel and its controls.
#include "options/colour/ColourWorkspace.h"

#include "options/colour/AxisWidget.h"
#include "options/colour/ColourDisplay.h"
#include "workspace/HelpLinks.h"

#include <QCoreApplication>
#include <QSlider>
#include <QToolButton>

namespace {

// The link paragraph is added after the lookup, so it is not part of the text to translate. Every
// text of the panel leads to the same help page.
QString helpText(const char* text)
{
    return QCoreApplication::translate("ColourWorkspace", text) +
           learnMoreParagraph(QStringLiteral("4-Orvane_Tools/Using_the_Color_Workspace.htm"));
}

// These constants hold untranslated source text, because they are initialised before a translator
// can be installed; helpText looks them up later. The text is also the lookup key, so editing a
// word here loses its existing translations until they are updated. Adjacent literals are joined
// without a separator, so the space at the end of a piece is needed: "useful " and "tool" would
// otherwise become "usefultool".
const char* const panelHelp = QT_TRANSLATE_NOOP(
    "ColourWorkspace",
    "<p><b>Color Workspace</b></p><p>Displays colors from the Patch or whole image. This is a useful "
    "tool for making fine mask selections.</p><p>To make a selection in the Color Workspace, click and "
    "drag over the area of interest. The selection will be highlighted in yellow in the Color Workspace "
    "<b><i>and</i></b> in the image. To add further selections hold down the <b>Shift</b> key while "
    "dragging the mouse, to subtract from selections hold down <b>Alt</b> while dragging the "
    "mouse.</p><p>Assign your selection to a Mask by clicking the appropriate &lsquo;mask bucket&rsquo; "
    "icon.</p><p><b><i>Consider:</i></b> For very fine selections, consider moving the Color Workspace "
    "<b>Resolution</b> slider to &lsquo;Fine&rsquo;. Also remember to check that you have the right "
    "<b>Views</b> open&mdash;e.g., to see colors that have not been assigned a mask, make sure the "
    "<b>Unassigned View</b> icon is turned on.</p>");

// Shared by all four bucket buttons, so it has to explain the blank bucket as well as the three
// masks.
const char* const bucketsHelp = QT_TRANSLATE_NOOP(
    "ColourWorkspace",
    "<p><b>Assign to Masks</b></p><p>Having made a selection(s) in the <b>Color Workspace</b>, assign "
    "your selection to a Mask using the &lsquo;bucket&rsquo; icons below:</p><ul><li> Add <b>Keep "
    "Mask</b> to selection.</li><li> Add <b>Delete Mask</b> to selection.</li><li> Add <b>Blend Mask</b> "
    "to selection.</li></ul><p><b><i>Note:</i></b> Below the above &lsquo;bucket&rsquo; icons in the "
    "Color Workspace there is a &lsquo;blank&rsquo; bucket. Use this to clear all masks from a selection "
    "in the Color Workspace.</p>");

// The directions must agree with the slider set up in the form, where higher values, up to 8, lie
// towards the "Fine" label.
const char* const bitsHelp = QT_TRANSLATE_NOOP(
    "ColourWorkspace",
    "<p><b>Resolution</b></p><p>When working on intricate areas needing more precise masking, move the "
    "slider to the right (towards &lsquo;Fine&rsquo;). This will produce more detail within the "
    "histogram / 2D color chart.<p><p>Moving the slider in the other direction has the opposite effect. "
    "&lsquo;Coarse&rsquo; settings are best for less complicated images or those where the distinction "
    "between foreground and background are more obvious.</p>");

// One text serves the four view buttons, and its list follows their order in the panel:
// unassigned, keep, delete, blend.
const char* const viewsHelp = QT_TRANSLATE_NOOP(
    "ColourWorkspace",
    "<p><b>View from Masks</b></p><p>Control what masks(either in a Patch or for full image) are shown "
    "in the Color Workspace. All of the options below may be viewed together.</p><ul><li> View areas "
    "with no mask assigned.</li><li> View areas assigned to <b>Keep Mask</b>.</li><li> View areas "
    "assigned to <b>Delete Mask</b>.</li><li> View areas assigned to <b>Blend Mask</b>.</li></ul>");

// Both mode buttons show this text, so it describes the two modes side by side. Changes to how
// either mode selects, or to the Shift and Alt keys, need a matching change here and in the panel
// text.
const char* const modesHelp = QT_TRANSLATE_NOOP(
    "ColourWorkspace",
    "<p><b>Mode</b></p><p><b>Histogram:</b> Maps selected area along horizontal axis (Photoshop "
    "behavior) in vertical columns. The map is divided into small ranges. Selections in Histogram mode "
    "are made by selecting columns along the horizontal axis (Photoshop behaviour).</p><p><b>2D Color "
    "Map:</b> Maps selected area&rsquo;s color properties on both the horizontal and vertical axes. "
    "Selections in the 2D Color Map mode are made by clicking and dragging a marquee over the area of "
    "interest.</p><p>Each selection will be highlighted in yellow in the Color Workspace "
    "<b><i>and</i></b> in the image. To add to selections hold down the <b>Shift</b> key while dragging "
    "the mouse, to subtract hold down <b>Alt</b> while dragging the mouse.</p><p>Assign your selection "
    "to a Mask by clicking the appropriate &lsquo;mask bucket&rsquo; icon.</p><p><b><i>Consider:</i></b> "
    "For very fine selections moving the <b>Color Workspace Resolution</b> slider to fine.</p>");

// The remark that one axis can change the other describes otherAxisFor. With hue horizontal and
// lightness vertical, choosing lightness for the horizontal axis moves the vertical one to hue.
const char* const horizontalHelp = QT_TRANSLATE_NOOP(
    "ColourWorkspace",
    "<p><b>Horizontal Axis</b></p><p>You can select a property to show on the <b>Graph Horizontal</b> "
    "axis using the drop down menu.</p><p>The following properties can be mapped: Red, Green, Blue color "
    "component, Hue, Lightness and Saturation.</p><p><b><i>Consider:</i></b> In <b>2D Map Mode</b> you "
    "cannot map the same property on both <b>Graph</b> axes&mdash;changing one will occasionally change "
    "the other. In <b>Histogram Mode</b> the vertical <b>Graph</b> axis always shows frequency.</p>");

// Apart from the axis name this repeats the horizontal text, so an edit to one usually belongs in
// both.
const char* const verticalHelp = QT_TRANSLATE_NOOP(
    "ColourWorkspace",
    "<p><b>Vertical Axis</b></p><p>You can select a property to show on the <b>Graph Vertical</b> axis "
    "using the drop down menu.</p><p>The following properties can be mapped: Red, Green, Blue color "
    "component, Hue, Lightness and Saturation.</p><p><b><i>Consider:</i></b> In <b>2D Map Mode</b> you "
    "cannot map the same property on both <b>Graph</b> axes&mdash;changing one will occasionally change "
    "the other. In <b>Histogram Mode</b> the vertical <b>Graph</b> axis always shows frequency.</p>");

}  // namespace

// Must run after the form has been set up, since the widget pointers are used without a null
// check. Texts are translated at this moment, so a translator installed later has no effect on
// them until this runs again.
void ColourWorkspace::setHelpTexts()
{
    // Qt passes a What's This request up from a child without its own text, so this one also
    // answers for controls inside the panel that have none.
    setWhatsThis(helpText(panelHelp));
    // The list holds QToolButton pointers that convert to QWidget here, which needs the full
    // QToolButton class and therefore its header.
    for (QWidget* w : {form_.toKeep_, form_.toDrop_, form_.toBlend_, form_.toUnassigned_})
        w->setWhatsThis(helpText(bucketsHelp));
    form_.colourBits_->setWhatsThis(helpText(bitsHelp));
    for (QWidget* w : {form_.viewUnassigned_, form_.viewKeep_, form_.viewDrop_, form_.viewBlend_})
        w->setWhatsThis(helpText(viewsHelp));
    for (QWidget* w : {form_.histogramMode_, form_.colourMapMode_})
        w->setWhatsThis(helpText(modesHelp));
    // Label and chooser get the same text, so help does not depend on which of the two is clicked.
    form_.horizontalAxis_->setWhatsThis(helpText(horizontalHelp));
    form_.horizontalAxisChooser_->setWhatsThis(helpText(horizontalHelp));
    form_.verticalAxis_->setWhatsThis(helpText(verticalHelp));
    form_.verticalAxisChooser_->setWhatsThis(helpText(verticalHelp));
}
