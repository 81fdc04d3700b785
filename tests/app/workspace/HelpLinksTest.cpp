/*
 * Checks the HTML that turns a help page's address into a "Learn More" paragraph, and the link
 * helper, which takes the target first and then the caption. An empty address gives an empty
 * string, not an empty paragraph.
 */
#include "workspace/HelpLinks.h"

#include <gtest/gtest.h>

namespace {

TEST(HelpLinksTest, LearnMoreParagraphs)
{
    const struct {
        QString page;
        QString expected;
    } rows[] = {
        {QString(), QString()},
        {QStringLiteral("4-Orvane_Tools/Clean_Tool.htm"),
         QStringLiteral("<p><a href=\"4-Orvane_Tools/Clean_Tool.htm\">Learn More</a></p>")},
        // A target holding a place marker is not expanded again.
        {QStringLiteral("a%2b.htm"), QStringLiteral("<p><a href=\"a%2b.htm\">Learn More</a></p>")},
    };
    for (const auto& row : rows)
        EXPECT_EQ(learnMoreParagraph(row.page), row.expected) << row.page.toStdString();
    EXPECT_EQ(helpLink(QStringLiteral("t"), QStringLiteral("c")), QStringLiteral("<a href=\"t\">c</a>"));
}

}  // namespace
