/*
 * Returns four shared interface labels, either as fixed English text or looked up in the
 * translation catalogue at each call.
 */
#include "values/OptionLabels.h"

#include <QCoreApplication>

QString showObjectEdgesLabel(bool untranslated)
{
    // The literal appears twice and both copies must stay equal, or the untranslated text would no
    // longer match the catalogue's source text.
    return untranslated ? QStringLiteral("Show Object Edges")
                        : QCoreApplication::translate("OvApp", "Show Object Edges", "[ov3]");
}

QString edgeFindingTitle(bool untranslated)
{
    return untranslated ? QStringLiteral("Edge Finding") : QCoreApplication::translate("OvApp", "Edge Finding", "[ov3]");
}

QString edgeBlendingTitle(bool untranslated)
{
    return untranslated ? QStringLiteral("Edge Blending")
                        : QCoreApplication::translate("OvApp", "Edge Blending", "[ov3]");
}

QString maskOpacityLabel(bool untranslated)
{
    return untranslated ? QStringLiteral("Mask Opacity") : QCoreApplication::translate("OvApp", "Mask Opacity", "[ov3]");
}
