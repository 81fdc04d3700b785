/*
 * Returns one fixed, untranslated name, with which the window title begins.
 */
#include "shell/AppIdentity.h"

QString productName()
{
    return QStringLiteral("Orvane 3");
}
