/*
 * Supplies control and window names from one place, so that panels and help texts agree. Each
 * function passes its English text to one helper, which returns it unchanged or looks up its
 * translation.
 */
#include "options/OptionLabels.h"

#include "workspace/HelpLinks.h"

namespace {
// The text is both the lookup key and the untranslated result, so rewording it changes both. It
// must be Latin-1 for fromLatin1() to read it correctly.
QString label(const char* text, bool untranslated)
{
    return untranslated ? QString::fromLatin1(text) : sharedTr(text, "[ov3]");
}
}

QString showObjectEdgesLabel(bool untranslated)
{
    return label("Show Object Edges", untranslated);
}

QString edgeFindingTitle(bool untranslated)
{
    return label("Edge Finding", untranslated);
}

QString edgeBlendingTitle(bool untranslated)
{
    return label("Edge Blending", untranslated);
}

QString maskOpacityLabel(bool untranslated)
{
    return label("Mask Opacity", untranslated);
}
