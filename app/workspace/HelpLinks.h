// The endings of What's This texts. Main thread only. Texts that several
// classes share are translated in the context "OvApp".
#ifndef ORVANE_HELPLINKS_H
#define ORVANE_HELPLINKS_H

#include <QString>

// "<a href=\"target\">caption</a>".
QString helpLink(const QString& target, const QString& caption);

// The paragraph that links a help text to its page; empty for an empty page,
// so a text without a page gains nothing. The target is never translated.
QString learnMoreParagraph(const QString& helpPage);

#endif
