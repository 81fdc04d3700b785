/*
 * Assembles rich-text help for the blending controls from translated fragments, the caller's
 * labels and a closing link paragraph. The four public functions are stateless: they take labels
 * already translated, put them into the text and return one string. The two width and ratio texts
 * are looked up under one translation context and the two complex-method texts under another, so a
 * text moved between them loses its translation.
 */
#include "options/BlendingTexts.h"

#include "values/OptionLabels.h"
#include "product/AppIdentity.h"
#include "workspace/HelpLinks.h"

#include <QCoreApplication>

namespace {
const QString RenderingPage = QStringLiteral("4-Orvane_Tools/Rendering_Options.htm");
const QString PatchesPage = QStringLiteral("4-Orvane_Tools/Working_with_Regions.htm");

// lupdate reads the texts where they stand; this gives them their context.
class Texts {
    Q_DECLARE_TR_FUNCTIONS(CommonBlendOptsWidget)
};

// Both values go in through one arg call, which replaces the markers in a single pass. With
// chained calls, a "%2" inside the first value would be taken for a marker.
QString header(const QString& control)
{
    return Texts::tr("<p><b>%1&mdash;%2</b></p>").arg(edgeBlendingTitle(), control);
}
}

QString blendMaskWidthHelp(const QString& widthLabel)
{
    return Texts::tr("<p><b>%1&mdash;%2</b></p>%3").arg(edgeBlendingTitle(), widthLabel, QString()) +
           Texts::tr("<p>Determines the thickness of the blend mask automatically created whenever a masking operation "
              "results in a border between a Keep and a Delete mask.</p>") +
           Texts::tr("<p><b>None</b> creates no blend mask, <b>Thin</b> a narrow one, <b>Medium</b> a wider one and "
              "<b>Thick</b> the widest. Use <b>Thin</b> for noisy edges, where a wide band would pick up the "
              "noise, and <b>Thick</b> for clean, soft edges.</p>") +
           learnMoreParagraph(RenderingPage);
}

QString intelligentBlendingHelp(const QString& ratioLabel)
{
    // The arg call binds tighter than +, so the product name goes only into the Feather and Smart
    // paragraph; the heading and the Patches paragraph are finished strings by then.
    return header(ratioLabel) +
           Texts::tr("<p>%1 blends the edge of the cut-out in two ways. <b>Feather</b> makes an even transition across "
              "the edge whatever its character; <b>Smart</b> blending looks at the variation of color and "
              "texture across the edge. Prefer Feather for blurred or evenly soft edges and Smart for edges "
              "with fine detail such as fur or foliage.</p>")
               .arg(productName()) +
           Texts::tr("<p>You can <b><i>localize your blending</i></b> using <b>Patches</b> and the settings in the Edge "
              "Blending tab of <b>Patch Properties</b>.</p>") +
           learnMoreParagraph(RenderingPage);
}

QString complexEdgeHelp(const QString& title, const QString& smoothnessLabel)
{
    // The context string is part of the lookup key. With no entry under it, translate returns the
    // English source text.
    return QCoreApplication::translate("RegionBlendOptsWidget",
                                       "<p><b>%1</b></p><p>A %2 method for edges with many contrasting colors, "
                                       "where the standard blending leaves a fringe.</p><p>Raising <b>%3</b> "
                                       "gives a smoother edge at the cost of edge detail.</p>")
               .arg(title, edgeBlendingTitle(), smoothnessLabel) +
           learnMoreParagraph(PatchesPage);
}

QString complexHairHelp(const QString& title, const QString& keepLabel, const QString& deleteLabel)
{
    // The marker %3 stands twice in the text and arg fills both places, so the label in the
    // closing advice matches the one in the palette list.
    return QCoreApplication::translate("RegionBlendOptsWidget",
                                       "<p><b>%1</b></p><p>Helps with hair, fur and other fine detail against a "
                                       "busy background. It is much slower than the other methods, so use it "
                                       "in a Patch where it is needed.</p><p>Larger palettes (<b>%2</b> and "
                                       "<b>%3</b>) describe the colors more accurately but take longer; keep "
                                       "<b>%3</b> low.</p>")
               .arg(title, keepLabel, deleteLabel) +
           learnMoreParagraph(PatchesPage);
}
