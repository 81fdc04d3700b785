// The status bar's cut of a message too long for its room.
#include "shell/ElidingStatusBar.h"

#include <QApplication>
#include <QFontMetrics>

#include <gtest/gtest.h>

namespace {

const QString kMark = QStringLiteral("\u2026");

// A last word that is a figure survives the cut; a last word that only holds
// digits among letters (a file name) is cut like the others, so the message
// is cut at a word rather than inside its first one.
TEST(ElidingStatusBarTest, OnlyAFigureIsKeptAfterTheCut)
{
    const QFontMetrics metrics(QApplication::font());
    struct Row {
        const char* text;
        const char* room;  // the text that just fits
        const char* shown;
    };
    const Row rows[] = {
        {"Canceled: back at 1:4", "Canceled: \u2026 1:4", "Canceled: \u2026 1:4"},
        {"Saving the working image 62%", "Saving \u2026 62%", "Saving \u2026 62%"},
        {"Saving project en1024-s3.qovp\u2026", "Saving project \u2026", "Saving project \u2026"},
        {"Loading file big96.png now", "Loading file \u2026", "Loading file \u2026"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        const int width = metrics.horizontalAdvance(QString::fromUtf8(row.room));
        const QString shown = ElidingStatusBar::elidedAtWord(QString::fromUtf8(row.text), metrics, width);
        EXPECT_EQ(shown, QString::fromUtf8(row.shown));
        EXPECT_LE(metrics.horizontalAdvance(shown), width);
    }
}

}  // namespace
