/*
 * Builds the HTML links that close help texts, with the caption translated and the target left
 * alone.
 */
#include "workspace/HelpLinks.h"

#include <QCoreApplication>

QString helpLink(const QString& target, const QString& caption)
{
    // Both values go in with one arg() call, so a "%2" inside the target stays plain text.
    return QStringLiteral("<a href=\"%1\">%2</a>").arg(target, caption);
}

QString learnMoreParagraph(const QString& helpPage)
{
    if (helpPage.isEmpty())
        return QString();
    return QStringLiteral("<p>") + helpLink(helpPage, QCoreApplication::translate("OvApp", "Learn More", "[tip]")) +
           QStringLiteral("</p>");
}
