/*
 * Builds the rich-text help strings for the edge finding controls. Each public function joins a
 * heading, a translated body and, at the very end, the shared link paragraph; two of them also
 * insert the shared advice on reusing settings. Where a control has a visible name, the caller
 * passes it in, so that heading and control show the same words. Nothing is cached, so each call
 * translates again and follows the language in force at that moment.
 */
#include "options/EdgeDetectionTexts.h"

#include "values/OptionLabels.h"
#include "product/AppIdentity.h"
#include "workspace/HelpLinks.h"

#include <QCoreApplication>

namespace {
// lupdate reads the texts where they stand; this gives them their context.
class Texts {
    // The macro adds a static tr() whose lookups use the context EdgeDetectionOptions.
    // Translations are found by this context plus the exact source text, so changing either one
    // makes the lookup fall back to the English text.
    Q_DECLARE_TR_FUNCTIONS(EdgeDetectionOptions)
};

QString learnMore()
{
    return learnMoreParagraph(QStringLiteral("4-Orvane_Tools/Edge_Detection.htm"));
}

// Shared by the width and number-of-edges texts. It is a complete paragraph, so it can stand
// between a body and the link without further markup.
QString consider()
{
    return Texts::tr("<p><b><i>Consider:</i></b> Saving your settings from one image to the next for similar images (e.g., "
              "for a photo shoot using the same background and camera settings) by changing the settings in "
              "<b>Workspace Settings</b> in the <b>&lsquo;Edit&rsquo;</b> menu at the top of the screen.</p>");
}

// The label is joined on rather than put in with arg(), so a percent sign in it is never taken for
// a place marker. The translated part opens the p and b tags that the last literal closes; a
// translation has to keep them open.
QString head(const QString& label)
{
    return Texts::tr("<p><b>Edge Finding&mdash;") + label + QStringLiteral("</b></p>");
}
}

QString edgeWidthHelp(const QString& label)
{
    // The two-argument arg() fills both markers in one pass: %1 once with the label and %2 at each
    // of its places with the product name. A label that itself held "%2" would stay as it is,
    // which two chained arg() calls would not ensure. The shared paragraphs are added afterwards
    // and are not scanned for markers.
    return Texts::tr("<p><b>Edge Finding&mdash;%1</b></p><p>Sets the minimum width in pixels of a color or texture "
              "transition that %2 will recognize as an edge.</p><p>If you set a small threshold, %2 will find many "
              "in-focus and sharp edges; if you set a larger threshold, %2 will find fewer but broader edges such "
              "as found with out-of-focus edges.</p>")
               .arg(label, productName()) +
           consider() + learnMore();
}

QString numberOfEdgesHelp(const QString& label)
{
    // The heading stays outside arg(), so here %1 is the product name and %2 the check box label.
    // That label comes from showObjectEdgesLabel(), which keeps the help in step with the control.
    // The statement about the rightmost setting matches ImageEdgeFinder::canShowEdges(), which
    // returns false at 100; change them together.
    return QStringLiteral("<p><b>Edge Finding&mdash;") + label + QStringLiteral("</b></p>") +
           Texts::tr("<p>Sets how finely %1 divides an image into objects. The higher the setting, the more objects %1 "
              "will identify.</p><p>When working with fine detail such as tree leaves and branches, move the slider "
              "all the way to the right&mdash;this is the best setting for finding this kind of object. Note that "
              "the <b>%2</b> check box at the bottom of the screen has been turned off at this setting, because "
              "showing such fine objects is no longer useful.</p>")
               .arg(productName(), showObjectEdgesLabel()) +
           consider() + learnMore();
}

QString edgeContrastHelp(const QString& label)
{
    return head(label) +
           Texts::tr("<p>Sets the minimum color difference required to identify an edge.</p><p>Choose <b>Low</b> contrast "
              "to find edges between areas of similar color.</p><p>Choose <b>Medium</b> or <b>High</b> contrast "
              "when there is a clear distinction between the foreground and background colors.</p>") +
           learnMore();
}

QString textureFilterHelp(const QString& label)
{
    return head(label) +
           Texts::tr("<p>Sets texture recognition.</p>Choose <b>Fine</b> to treat each object within a textured area "
              "separately; e.g., cutting out leaves against the sky. Choose <b>Coarse</b> to treat textured areas "
              "as a single area; e.g., classifying an area of grass as a single object with one edge, rather than "
              "blades of grass as single objects.</p><p>These options rarely need to be altered for normal images "
              "but are very useful in certain circumstances.</p>") +
           learnMore();
}

// This and the following functions take no label: their headings are part of the translated text.
// The panel name is spelled out in them, so a new edgeFindingTitle() does not reach them.
QString edgeAdvancedHelp()
{
    return Texts::tr("<p><b>Edge Finding&mdash;Advanced</b></p><p>These options rarely need to be altered for normal "
              "images, but are very useful in certain circumstances.</p>") +
           learnMore();
}

QString edgeDefaultsHelp()
{
    return Texts::tr("<p><b>Edge Finding&mdash;Defaults</b></p><p>Restore the <b>Edge Finding</b> settings to their "
              "original values.</p>") +
           learnMore();
}

QString edgeRevertHelp()
{
    return Texts::tr("<p><b>Edge Finding&mdash;Revert</b></p><p>Revert the <b>Edge Finding</b> settings to the last "
              "settings you applied in the workspace.</p>") +
           learnMore();
}

QString edgeApplyHelp()
{
    return Texts::tr("<p><b>Edge Finding&mdash;Apply</b></p><p>Apply the current <b>Edge Finding</b> settings and "
              "re-analyze the image.</p>") +
           learnMore();
}
