// The endings of What's This texts and the translation context shared by
// texts that several classes use. Main thread only.
#ifndef ORVANE_HELPLINKS_H
#define ORVANE_HELPLINKS_H

#include <QString>

// The translation of text in the application's shared context "OvApp"
// (display names of tools used by several classes, the "Learn More" caption).
QString sharedTr(const char* text, const char* comment = nullptr);

// "<a href=\"target\">caption</a>".
QString helpLink(const QString& target, const QString& caption);

// The paragraph that links a help text to its page; empty for an empty page,
// so a text without a page gains nothing. The target is never translated.
QString learnMoreParagraph(const QString& helpPage);

#endif
