/*
 * Defines the mask brushes as rows of one constant table: four mask statuses, each in an exact, a
 * local and a global form. A MaskBrush is made from a row number; its constructor translates the
 * row's texts and hands them to SelectTool with the status and scope. Afterwards the brush
 * consults only its status, for its colours, and its scope, for whether strength matters. Colours
 * come from the preferences at each call, so nothing here has to be told when they change.
 */
#include "workspace/MaskBrushes.h"

#include "values/AppPreferences.h"
#include "values/GmColor.h"
#include "product/AppIdentity.h"
#include "workspace/GmAction.h"
#include "workspace/HelpLinks.h"

#include <QCoreApplication>

#include "zembra.h"

// One row of the brush table.
struct MaskBrushSpec {
    // Must equal the context written in the row's QT_TRANSLATE_NOOP marks: the texts are collected
    // under that context and looked up under this one. If they differ, the English text appears.
    const char* className;  // translation context of the texts
    // Given to SelectTool twice, once as it stands and once translated, so the first form is the
    // same in every language.
    const char* name;
    // One of the ZE_ constants. It selects the colour in statusColour() and, together with the
    // scope, whether the help text has a product name to fill in. Erase rows use ZE_UNASSIGNED, as
    // erasing leaves an area without a mask.
    int status;
    // Exact, Local or Global, as SelectTool names them. Exact brushes get their help text late and
    // have no strength.
    int scope;
    // A translatable text such as "Shift+K", so a language can assign other keys.
    const char* shortcut;
    // A path into the Qt resources, marked by the leading colon, not a file on disk.
    const char* icon;
    // Rich text. "%1" stands for the product name and may occur only in the exact keep and delete
    // rows, the two that helpText() fills in; in another row it would be shown as it is.
    const char* help;
};

namespace {

// The texts are translated in each brush's own context.
const MaskBrushSpec specs[] = {
    {"KeepExactTool", QT_TRANSLATE_NOOP("KeepExactTool", "Keep Exact Brush"), ZE_KEEP, SelectTool::Exact,
     QT_TRANSLATE_NOOP("KeepExactTool", "K"),
     ":images/tool_keep_exact.png",
     QT_TRANSLATE_NOOP("KeepExactTool",
                       "<p>Paints a <b>Keep Mask</b> over a precise area that will then remain in the final "
                       "cut-out.</p><p>Where <b>Keep</b> and <b>Delete Masks</b> are close to each other, %1 "
                       "assumes the presence of an edge and automatically inserts a <b>Blend Mask</b>. The width "
                       "of the blend mask is determined by the <b>Blend Mask Width</b> setting in the <b>Edge "
                       "Blending</b> panel.</p><p><b><i>Consider:</i></b> Protecting your existing masks by "
                       "checking <b>Protect Masks</b>.</p>")},
    {"KeepLocalTool", QT_TRANSLATE_NOOP("KeepLocalTool", "Keep Local Brush"), ZE_KEEP, SelectTool::Local,
     QT_TRANSLATE_NOOP("KeepLocalTool", "Shift+K"),
     ":images/tool_keep_local.png",
     QT_TRANSLATE_NOOP("KeepLocalTool",
                       "<p>Flood-fills a <b>Keep Mask</b> over objects that will then remain in the final "
                       "cut-out.</p><p>The <b>Brush Strength</b> determines how similar neighboring objects need "
                       "to be before they too will be covered. Increase the strength to cover more "
                       "objects.</p><p><b><i>Consider:</i></b> Protecting your existing masks by checking "
                       "<b>Protect Masks</b>.</p>")},
    {"KeepGlobalTool", QT_TRANSLATE_NOOP("KeepGlobalTool", "Keep Global Brush"), ZE_KEEP, SelectTool::Global,
     QT_TRANSLATE_NOOP("KeepGlobalTool", "Ctrl+K"),
     ":images/tool_keep_global.png",
     QT_TRANSLATE_NOOP("KeepGlobalTool",
                       "<p>Applies a <b>Keep Mask</b> to objects that will then remain in the final "
                       "cut-out.</p><p>Paint over objects you want to be kept. Any other objects with similar "
                       "color and texture <b><i>anywhere in the image</i></b> will also be covered by keep mask. "
                       "The <b>Brush Strength</b> determines how similar objects need to be before they too will "
                       "be covered. Increase the strength to cover more objects.</p><p><b><i>Consider:</i></b> "
                       "Protecting your existing masks by checking <b>Protect Masks</b>.</p>")},
    {"DeleteExactTool", QT_TRANSLATE_NOOP("DeleteExactTool", "Delete Exact Brush"), ZE_DROP, SelectTool::Exact,
     QT_TRANSLATE_NOOP("DeleteExactTool", "D"),
     ":images/tool_delete_exact.png",
     QT_TRANSLATE_NOOP("DeleteExactTool",
                       "<p>Paints a <b>Delete Mask</b> over a precise area that will then be removed from the "
                       "final cut-out.</p><p>Where <b>Keep</b> and <b>Delete Masks</b> are close to each other, "
                       "%1 assumes the presence of an edge and automatically inserts a <b>Blend Mask</b>. The "
                       "width of the blend mask is determined by the <b>Blend Mask Width</b> setting in the "
                       "<b>Edge Blending</b> panel.</p><p><b><i>Consider:</i></b> Protecting your existing masks "
                       "by checking <b>Protect Masks</b>.</p>")},
    {"DeleteLocalTool", QT_TRANSLATE_NOOP("DeleteLocalTool", "Delete Local Brush"), ZE_DROP, SelectTool::Local,
     QT_TRANSLATE_NOOP("DeleteLocalTool", "Shift+D"),
     ":images/tool_delete_local.png",
     QT_TRANSLATE_NOOP("DeleteLocalTool",
                       "<p>Flood-fills a <b>Delete Mask</b> over objects that will then be removed from the "
                       "final cut-out.</p><p>The <b>Brush Strength</b> determines how similar neighboring "
                       "objects need to be before they too will be covered. Increase the strength to cover more "
                       "objects.</p><p><b><i>Consider:</i></b> Protecting your existing masks by checking "
                       "<b>Protect Masks</b>.</p>")},
    {"DeleteGlobalTool", QT_TRANSLATE_NOOP("DeleteGlobalTool", "Delete Global Brush"), ZE_DROP, SelectTool::Global,
     QT_TRANSLATE_NOOP("DeleteGlobalTool", "Ctrl+D"),
     ":images/tool_delete_global.png",
     QT_TRANSLATE_NOOP("DeleteGlobalTool",
                       "<p>Applies a <b>Delete Mask</b> to objects that will then be removed from the final "
                       "cut-out.</p><p>Any other objects with similar color and texture <b><i>anywhere in the "
                       "image</i></b> will also be covered by delete mask. The <b>Brush Strength</b> determines "
                       "how similar objects need to be before they too will be covered. Increase the strength to "
                       "cover more objects.<p><p><b><i>Consider:</i></b> Protecting your existing masks by "
                       "checking <b>Protect Masks</b>.</p>")},
    {"ComplexExactTool", QT_TRANSLATE_NOOP("ComplexExactTool", "Blend Exact Brush"), ZE_BLEND, SelectTool::Exact,
     QT_TRANSLATE_NOOP("ComplexExactTool", "B"),
     ":images/tool_complex_exact.png",
     QT_TRANSLATE_NOOP("ComplexExactTool",
                       "<p>Paints a <b>Blend Mask</b> over a precise area that will then be blended in the final "
                       "cut-out. Blend Mask lies between those areas you want to keep and those you wish to "
                       "delete.</p><p><b><i>Consider:</i></b> Protecting your existing masks by checking "
                       "<b>Protect Masks</b>.</p>")},
    {"ComplexLocalTool", QT_TRANSLATE_NOOP("ComplexLocalTool", "Blend Local Brush"), ZE_BLEND, SelectTool::Local,
     QT_TRANSLATE_NOOP("ComplexLocalTool", "Shift+B"),
     ":images/tool_complex_local.png",
     QT_TRANSLATE_NOOP("ComplexLocalTool",
                       "<p>Flood-fills a <b>Blend Mask</b> over objects that will then be blended in the final "
                       "cut-out. Blend Mask lies between those areas you want to keep and those you wish to "
                       "delete.</p><p>The <b>Brush Strength</b> determines how similar neighboring objects need "
                       "to be before they too will be covered. Increase the strength to cover more "
                       "objects.</p><p><b><i>Consider:</i></b> Protecting your existing masks by checking "
                       "<b>Protect Masks</b>.</p>")},
    {"ComplexGlobalTool", QT_TRANSLATE_NOOP("ComplexGlobalTool", "Blend Global Brush"), ZE_BLEND, SelectTool::Global,
     QT_TRANSLATE_NOOP("ComplexGlobalTool", "Ctrl+B"),
     ":images/tool_complex_global.png",
     QT_TRANSLATE_NOOP("ComplexGlobalTool",
                       "<p>Applies a <b>Blend Mask</b> to objects that will then be blended in the final "
                       "cut-out. Blend Mask lies between those areas you want to keep and those you wish to "
                       "delete.</p><p>Paint over objects you want to be blended. Any other objects with similar "
                       "color and texture <b><i>anywhere in the image</i></b> will also be covered by blend "
                       "mask. The <b>Brush Strength</b> determines how similar objects need to be before they "
                       "too will be covered. Increase the strength to cover more "
                       "objects.</p><p><b><i>Consider:</i></b> Protecting your existing masks by checking "
                       "<b>Protect Masks</b>.</p>")},
    {"EraseExactTool", QT_TRANSLATE_NOOP("EraseExactTool", "Erase Exact Brush"), ZE_UNASSIGNED, SelectTool::Exact,
     QT_TRANSLATE_NOOP("EraseExactTool", "E"),
     ":images/tool_erase_exact.png",
     QT_TRANSLATE_NOOP("EraseExactTool",
                       "<p>Paint over an area of mask you want to erase (i.e., "
                       "unmask).</p><p><b><i>Consider:</i></b> Protecting your existing masks by checking "
                       "<b>Protect Masks</b>.</p>")},
    {"EraseLocalTool", QT_TRANSLATE_NOOP("EraseLocalTool", "Erase Local Brush"), ZE_UNASSIGNED, SelectTool::Local,
     QT_TRANSLATE_NOOP("EraseLocalTool", "Shift+E"),
     ":images/tool_erase_local.png",
     QT_TRANSLATE_NOOP("EraseLocalTool",
                       "<p>Paint over objects already masked that you want to erase.</p><p>Increase <b>Brush "
                       "Strength</b> to select neighboring objects of similar color and texture. The greater the "
                       "<b>Strength</b> the more a selection spreads.</p><p><b><i>Consider:</i></b> Protecting "
                       "your existing masks by checking <b>Protect Masks</b>.</p>")},
    {"EraseGlobalTool", QT_TRANSLATE_NOOP("EraseGlobalTool", "Erase Global Brush"), ZE_UNASSIGNED, SelectTool::Global,
     QT_TRANSLATE_NOOP("EraseGlobalTool", "Ctrl+E"),
     ":images/tool_erase_global.png",
     QT_TRANSLATE_NOOP("EraseGlobalTool",
                       "<p>Paint over objects already masked that you want to erase.</p><p>Any other objects "
                       "with similar color and texture <b><i>anywhere in the image</i></b> will also have their "
                       "masks erased. The <b>Brush Strength</b> determines how similar objects in the image need "
                       "to be before they will be selected. The greater the <b>Strength</b> the more a selection "
                       "spreads.</p><p><b><i>Consider:</i></b> Protecting your existing masks by checking "
                       "<b>Protect Masks</b>.</p>")},
};

// Looks up one text of a row in the row's own context. The lookup happens at the call, so the
// translators must be installed before a brush is constructed; a text without a translation comes
// back in English.
QString translated(const MaskBrushSpec& spec, const char* text)
{
    return QCoreApplication::translate(spec.className, text);
}

// Builds the complete help of a row in three steps: translate, fill in the product name where the
// text has a place for it, and append the link paragraph. The order matters, because a translation
// is found by the text that still contains "%1".
QString helpText(const MaskBrushSpec& spec)
{
    QString text = translated(spec, spec.help);
    // The exact keep and delete texts name the product.
    if (spec.scope == SelectTool::Exact && (spec.status == ZE_KEEP || spec.status == ZE_DROP))
        text = text.arg(productName());
    // Appended after arg(), so the link is never searched for place marks. All brushes link to the
    // same page.
    return text + learnMoreParagraph(QStringLiteral("4-Orvane_Tools/Brush_Tools.htm"));
}

// The display colour of a status, read at each use; its default before
// the preferences exist.
QColor statusColour(int status)
{
    // Maps each status that has a colour of its own to its preference and its default. A new mask
    // status needs an entry here, or it is drawn gray.
    const struct {
        int status;
        AppPreferences::ColourIndex index;
        // Used only while there is no preferences object, not when a preference has an unusual
        // value.
        Qt::GlobalColor fallback;
    } colours[] = {{ZE_KEEP, AppPreferences::KeepMask, Qt::green},
                   {ZE_DROP, AppPreferences::DeleteMask, Qt::red},
                   {ZE_BLEND, AppPreferences::BlendMask, Qt::blue}};
    for (const auto& entry : colours) {
        if (entry.status != status)
            continue;
        // Fetched anew on each call, so a colour changed in the preferences shows the next time a
        // brush asks, with no signal between them.
        if (AppPreferences* prefs = AppPreferences::instance())
            return prefs->colour(entry.index)->current();
        return entry.fallback;
    }
    // Reached by a status without an entry, which is the case for ZE_UNASSIGNED and so for the
    // erase brushes.
    return Qt::gray;
}

}  // namespace

// The row counts from 0 to 11 in the table's order: keep, delete, blend, erase, each as exact,
// local, global. Row 4 is therefore Delete Local (3 + 1) and row 11 Erase Global (9 + 2). Callers
// must stay in this range, and reordering the table changes which brush a number means.
MaskBrush::MaskBrush(GmModel* model, int row, QActionGroup* actionGroup, QWidget* actionHost,
                     ToolOptions* optionsPanel)
    : MaskBrush(model, specs[row], actionGroup, actionHost, optionsPanel)
{
}

// Does the work for the constructor above. The arguments for SelectTool are computed before any
// part of the brush exists, which is possible because translated() and helpText() are free
// functions that need only the row. The four exact brushes pass an empty help text first and set
// the real one in the body; the other eight pass theirs at once.
MaskBrush::MaskBrush(GmModel* model, const MaskBrushSpec& spec, QActionGroup* actionGroup, QWidget* actionHost,
                     ToolOptions* optionsPanel)
    : SelectTool(model, spec.status, spec.scope, QLatin1String(spec.name), translated(spec, spec.name),
                 QIcon(QLatin1String(spec.icon)), translated(spec, spec.shortcut),
                 spec.scope == Exact ? QString() : helpText(spec), actionGroup, actionHost, nullptr, optionsPanel)
{
    // The exact texts need the product name, known only now.
    if (spec.scope == Exact)
        setHelpText(helpText(spec));
    // Placed in the body because optionsWidget() is called on this brush, whose SelectTool part
    // must be complete by then.
    setOptionsPage(optionsWidget());
}

// The same colour as maskColour(), so a brush's outline matches the mask it paints: with the
// default colours, green for keep, red for delete and blue for blend.
QColor MaskBrush::outlineColour() const
{
    return statusColour(maskStatus());
}

// Goes through statusColour() on each call and keeps no copy, so the brush holds no colour that
// could become outdated.
QColor MaskBrush::maskColour() const
{
    return statusColour(maskStatus());
}

// Follows the help texts: the local and global brushes spread to similar objects and describe
// Brush Strength as the limit, while the exact ones cover just the painted area and do not mention
// it.
bool MaskBrush::usesStrength() const
{
    return scope() != Exact;
}
