/*
 * Returns four rich-text help strings, each looked up as one whole translatable text and then
 * joined to a link paragraph for its help page. The lookups share a single translation context,
 * declared by the local Texts class. The three patch texts link to the same page through
 * regionsHelpPage, while the forced edge text names its own. Nothing is cached here, so a call
 * gives the language installed at that moment, and strings handed out earlier do not change with a
 * later switch.
 */
#include "workspace/PatchToolTexts.h"

#include "workspace/HelpLinks.h"

#include <QCoreApplication>

namespace {
// lupdate reads the texts where they stand; this gives them their context.
class Texts {
    // Gives Texts a static tr() whose context is "PatchTools" instead of the class name.
    // Translations are filed under that context, so changing it here without changing the
    // translation files makes the lookups miss and the English source text appear.
    Q_DECLARE_TR_FUNCTIONS(PatchTools)
};

// Kept in one place so that the three patch texts cannot drift apart in their link. The page path
// stays outside tr(), so translators never have to copy it.
QString regionsHelpPage()
{
    return learnMoreParagraph(QStringLiteral("4-Orvane_Tools/Working_with_Regions.htm"));
}
}

// The adjacent literals form one string, and that whole string is the key of its translation:
// changing even a space makes it a new text to translate. The pieces join with nothing between
// them, so a piece that breaks between two words has to carry the space itself. The link paragraph
// is added after the lookup and is not part of the key.
QString rectanglePatchHelp()
{
    return Texts::tr("<p>Use Patches where difficult mask selection and complex blending requirements are "
                     "needed. Rectangle Patch creates a rectangular patch in the image.</p>"
                     "<p>Use Patches to:</p><ul><li>Apply a different set of <b>Edge Finding</b> and "
                     "<b>Edge Blending</b> options.</li><li>Allow the <b>Color Workspace</b> to analyze and mask the "
                     "area.</li><li>Constrain the actions of the masking brushes.</li><li>Protect mask selections."
                     "</li></ul>"
                     "<p>Manipulation of Rectangle Patches:</p><ul><li>To create, click and drag the tool over the area "
                     "you want to be in the Patch (the rectangle does not have to be precise&mdash;you can adjust it "
                     "later).</li><li>Click with the <b>Select Tool</b> to activate (the Patch will be highlighted).</li>"
                     "<li>To deactivate press <b>Esc</b>.</li><li>To delete, make it &lsquo;active&rsquo; and then press "
                     "<b>Delete</b>.</li><li>To move to another position, place the pointer inside the box, click and "
                     "drag.</li><li>To re-size, drag a corner.</li><li>Double-click to make it full screen.</li></ul><p><b>"
                     "<i>Consider:</i></b> Using Patches only after you have attempted the first pass of your cut-out "
                     "using brushes.</p>") +
           regionsHelpPage();
}

// The "Use Patches to" list is repeated word for word in the rectangle and brush texts, because
// each help text is translated as a whole. A change to the list has to be made in all three. The
// creation steps describe what PolygonTool does: clicks set corners and a double-click closes the
// shape.
QString polygonPatchHelp()
{
    return Texts::tr("<p>Use Patches where difficult mask selection and complex blending requirements are "
                     "needed. Polygon Patch creates a polygonal patch in the image.</p>"
                     "<p>Use Patches to:</p><ul><li>Apply a different set of <b>Edge Finding</b> and "
                     "<b>Edge Blending</b> options.</li><li>Allow the <b>Color Workspace</b> to analyze and mask the "
                     "area.</li><li>Constrain the actions of the masking brushes.</li><li>Protect mask selections."
                     "</li></ul>"
                     "<p>Manipulation of Polygon Patches:</p><ul><li>To create, click to start; continue clicking to set "
                     "the corners to the polygon; close the polygon by double-clicking (the polygon does not have to be "
                     "precise&mdash;you can adjust it later).</li><li>Click with the <b>Select Tool</b> to activate (the "
                     "Patch will be highlighted).</li><li>To deactivate press <b>Esc</b>.</li><li>To delete, make sure it "
                     "is &lsquo;active&rsquo; and then press <b>Delete</b>.</li><li>To move to another position, place "
                     "the pointer inside the box, click and drag.</li><li>To change the shape of a Polygonal Patch, click "
                     "and drag a corner.</li><li>Double-click to make it full screen.</li></ul><p><b><i>Consider:</i></b> "
                     "Using Patches only after you have attempted the first pass of your cut-out using brushes.</p>") +
           regionsHelpPage();
}

// RegionBrushTool takes this text in its constructor. It differs from the other two patch texts in
// leaving out the steps for moving and reshaping, and says in a note that a brushed patch allows
// neither, so keep the note and the list in agreement.
QString patchBrushHelp()
{
    return Texts::tr("<p>Use Patches where difficult mask selection and complex blending requirements are "
                     "needed. Patch Brush creates an unconstrained Patch by &lsquo;painting&rsquo; an area in "
                     "the image.</p>"
                     "<p>Use Patches to:</p><ul><li>Apply a different set of <b>Edge Finding</b> and "
                     "<b>Edge Blending</b> options.</li><li>Allow the <b>Color Workspace</b> to analyze and mask the "
                     "area.</li><li>Constrain the actions of the masking brushes.</li><li>Protect mask selections."
                     "</li></ul>"
                     "<p>Manipulation of Brushed Patches:</p><ul><li>To create, simply paint over the pixels you want to "
                     "be in the Patch.</li><li>Click with the <b>Select Tool</b> to activate (the Patch will be "
                     "highlighted).</li><li>To deactivate press <b>Esc</b>.</li><li>To delete, make it &lsquo;active&rsquo; "
                     "and then press <b>Delete</b>.</li><li>Double-click to make it full screen.</li></ul><p><b><i>Note:"
                     "</i></b> You cannot adjust the shape or move a Brushed Patch once it is created (unlike a Rectangular "
                     "or Polygonal Patch).</p><p><b><i>Consider:</i></b> Using Patches only after you have attempted the "
                     "first pass of your cut-out using brushes.</p>") +
           regionsHelpPage();
}

// Stands apart from the patch texts: it has no shared list and links to its own page. The feather
// setting it describes applies to all forced edges in the image at once, which the note spells out
// for the user.
QString forcedEdgeHelp()
{
    return Texts::tr("<p>Use the Forced Edge Tool to add edges to an image.</p><p>You may find this necessary in cases "
                     "where there is too little contrast between the part of the image you are cutting out and the "
                     "background.</p><p>Control the width of blend of the Forced Edge using the feather adjustment.</p>"
                     "<p><b><i>Note:</i></b> This adjustment applies to <b><i>all</i></b> forced edges in the image.</p>"
                     "<p><b><i>Consider:</i></b> Think of the Forced Edge as an edge of &lsquo;last resort&rsquo;. It "
                     "works like edges shown on the edge overlay&mdash;preventing masks made with the Local Brush from "
                     "flooding through it. You should ensure the Forced Edge touches other edges so the flooding is "
                     "contained.</p>") +
           learnMoreParagraph(QStringLiteral("4-Orvane_Tools/Force_Edge_Tool.htm"));
}
