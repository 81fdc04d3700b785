// The copy of a drawing the toolkit parses is written from our reading: it
// keeps what the drawing draws, under the names the toolkit reads, and reads
// again as itself; a drawing our reader cannot take whole gets no copy.
#include <gtest/gtest.h>

#include "formats/DrawingCopy.h"

#include "EncodedImage.h"
#include "HostileImages.h"

#include <QImage>

namespace {

const QByteArray Start = "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" "
                         "width=\"20\" height=\"10\">";

QByteArray redPng()
{
    QImage red(4, 4, QImage::Format_RGB32);
    red.fill(Qt::red);
    return encodedImage(red, "PNG");
}

TEST(DrawingCopyTest, TheCopyKeepsTheDrawingsNamesAndReadsAsItself)
{
    const struct {
        const char* name;
        QByteArray drawing;
        const char* kept;  // in the copy as written
    } cases[] = {
        {"xlink attribute", Start + "<rect id=\"r\" width=\"5\" height=\"5\"/><use xlink:href=\"#r\" xlink:title=\"t\"/></svg>",
         "xlink:title=\"t\""},
        {"plain href", Start + "<rect id=\"r\" width=\"5\" height=\"5\"/><use href=\"#r\"/></svg>",
         "<use xlink:href=\"#r\"/>"},
        {"space", Start + "<text xml:space=\"preserve\">a  b</text></svg>", "xml:space=\"preserve\""},
        {"inline picture", hostileimages::drawingHolding(redPng()), "xlink:href=\"data:image/png;base64,"},
        {"style", Start + "<style>rect { fill: url(#g) }</style></svg>", "fill: url(#g)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QByteArray copy, again;
        ASSERT_EQ(DrawingCopy::write(c.drawing, copy, nullptr, nullptr), ContainerImageCheck::Sound);
        EXPECT_TRUE(copy.contains(c.kept)) << copy.constData();
        ASSERT_EQ(DrawingCopy::write(copy, again, nullptr, nullptr), ContainerImageCheck::Sound);
        EXPECT_EQ(again, copy);
    }
}

TEST(DrawingCopyTest, WhatTheReaderCannotTakeWholeGetsNoCopy)
{
    const struct {
        const char* name;
        QByteArray drawing;
    } cases[] = {
        {"control character in a name", Start + QByteArray("<use xlink:\0href=\"#r\"/></svg>", 29)},
        {"outside style sheet", Start + "<style>@import url(x.css);</style></svg>"},
        {"outside fill", Start + "<rect width=\"5\" height=\"5\" fill=\"url(file.svg#g)\"/></svg>"},
        {"outside use", Start + "<use xlink:href=\"other.svg#r\"/></svg>"},
        {"unknown element", Start + "<frob/></svg>"},
        {"not a drawing", "<html><svg/></html>"},
        {"cut short", Start + "<rect"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QByteArray copy = "left over";
        EXPECT_EQ(DrawingCopy::write(c.drawing, copy, nullptr, nullptr), ContainerImageCheck::Unreadable);
        EXPECT_TRUE(copy.isEmpty());
    }
}

}  // namespace

namespace drawingcopyattributes {

// An element of `count` attributes, each `value`.
QByteArray rectOf(int count, const QByteArray& value)
{
    QByteArray out = Start + "<rect width=\"4\" height=\"4\"";
    for (int i = 2; i < count; ++i)
        out += " data-a" + QByteArray::number(i) + "=\"" + value + "\"";
    return out + "/></svg>";
}

TEST(DrawingCopyTest, AnElementOfMoreAttributesThanTheCapIsRefusedBeforeTheXmlReaderTakesIt)
{
    QByteArray copy;
    // One element of 100,000 attributes took the XML reader minutes.
    EXPECT_EQ(DrawingCopy::write(hostileimages::drawingOfManyAttributes(100000), copy, nullptr, nullptr),
              ContainerImageCheck::Unreadable);
    EXPECT_EQ(DrawingCopy::write(rectOf(DrawingCopy::MaxAttributes + 1, "1"), copy, nullptr, nullptr),
              ContainerImageCheck::Unreadable);
    // What the cap counts is attributes: equals signs in values, and
    // elements of many attributes between them, are not.
    const ContainerImageCheck::Verdict atTheCap = DrawingCopy::write(rectOf(DrawingCopy::MaxAttributes, "1"), copy,
                                                                     nullptr, nullptr);
    EXPECT_EQ(DrawingCopy::write(rectOf(DrawingCopy::MaxAttributes, "a=b=c"), copy, nullptr, nullptr), atTheCap);
    EXPECT_EQ(DrawingCopy::write(rectOf(DrawingCopy::MaxAttributes, "a='b'"), copy, nullptr, nullptr), atTheCap);
    QByteArray manyElements = Start;
    for (int i = 0; i < 3; ++i)
        manyElements += "<g>" + rectOf(DrawingCopy::MaxAttributes / 2, "1").mid(Start.size()).chopped(6) + "</g>";
    EXPECT_EQ(DrawingCopy::write(manyElements + "</svg>", copy, nullptr, nullptr), ContainerImageCheck::Sound);
}

}  // namespace drawingcopyattributes
