/*
 * Builds one valid document as a tree of variant maps and lists, then checks that
 * DocumentMapCheck::problem returns an empty string for it and some text once a value is damaged.
 * Cases start from a fresh goodDocument and change it with setAt or removeAt, so one damage cannot
 * hide another. Further tests cover the decoded images handed out, the cap on targets, the values
 * that may be absent, and a tree without images that is measured against a size passed in.
 */
#include <gtest/gtest.h>

#include <QBitmap>
#include <QImage>
#include <QPainterPath>
#include <QPolygonF>

#include <cmath>
#include <functional>
#include <limits>

#include "model/DocumentMapCheck.h"
#include "model/OvSourceImage.h"
#include "model/StreamTypes.h"

namespace {

// Goes through OvSourceImage itself, so the map has the very layout that class saves.
QVariant imageMap(int w, int h)
{
    QImage image(w, h, QImage::Format_RGBA8888);
    image.fill(QColor(10, 200, 30));
    return OvSourceImage(image, QStringLiteral("x.png")).toVariant();
}

QVariantMap polygonMap(const QPolygonF& points, int openness)
{
    return {{"qpoly_", QVariant::fromValue(points)}, {"openness_", openness}};
}

// A 9 x 7 document at factor 2 (working size 5 x 4) with one target of each kind.
QVariantMap goodDocument()
{
    registerStreamTypes();
    QImage statuses(5, 4, QImage::Format_Indexed8);
    // A new indexed image has an empty colour table; index 1 is valid only after the table has
    // entries.
    statuses.setColorCount(256);
    statuses.fill(1);
    QBitmap bitmap(5, 4);
    // A new bitmap has undefined contents until it is cleared.
    bitmap.clear();
    QPainterPath path;
    path.moveTo(1, 1);
    path.lineTo(3, 3);
    // Shared by the first three targets; the one of type 3 carries no such part.
    const QVariantMap patchPart{{"smeg_", QVariantMap{{"isChecked_", false}, {"edos_", QVariantMap()}}},
                                {"blendage_", QVariantMap{{"bos_", QVariantMap()}}},
                                {"isProtected_", true}};
    // The type number decides which keys go with a target: 0 has rectangle_, 1 has poly_, 2 has
    // brushing_, and 3 has poly_ together with width_.
    const QVariantList targets{
        QVariantMap{{"type", 0},
                    {"GmRegion", patchPart},
                    {"rectangle_", QVariantMap{{"rect_", QRectF(1, 1, 4, 4)}, {"corner1_", QPointF(1, 1)}, {"snap_", 1}}}},
        QVariantMap{{"type", 1}, {"GmRegion", patchPart}, {"poly_", polygonMap(QPolygonF(QVector<QPointF>{{1, 1}, {6, 1}, {3, 5}}), 1)}},
        QVariantMap{{"type", 2},
                    {"GmRegion", patchPart},
                    {"brushing_", QVariantMap{{"Bitmap", bitmap},
                                              {"path_", QVariant::fromValue(path)},
                                              {"boundingReducedRect_", QRectF(0, 0, 2, 2)},
                                              {"color_", QColor(Qt::yellow)}}}},
        QVariantMap{{"type", 3}, {"poly_", polygonMap(QPolygonF(QVector<QPointF>{{0, 0}, {8, 6}}), 0)}, {"width_", 4}},
    };
    return {{"segImg_", imageMap(9, 7)},
            {"blendImg_", imageMap(9, 7)},
            {"statusArray_", statuses},
            {"imageSmeg_", QVariantMap{{"isChecked_", true}, {"edos_", QVariantMap()}}},
            {"imageBlendage_", QVariantMap{{"bos_", QVariantMap()}}},
            {"resolution_", 2},
            {"arrowTargetList", targets}};
}

// Replaces the value at a path of keys and list indexes ("arrowTargetList/2/brushing_/Bitmap").
void setAt(QVariantMap& root, const QStringList& path, const QVariant& value)
{
    // Variants hand out copies of their maps and lists, so a nested value cannot be changed in
    // place. Each call copies its node, replaces one child with the result of the next depth and
    // returns the copy, which rebuilds the tree from the leaf up to the root.
    std::function<QVariant(const QVariant&, int)> set = [&](const QVariant& node, int depth) -> QVariant {
        if (depth == path.size())
            return value;
        if (node.userType() == QMetaType::QVariantList) {
            QVariantList list = node.toList();
            const int i = path[depth].toInt();
            // The index must already exist, because lists are not extended here.
            list[i] = set(list[i], depth + 1);
            return list;
        }
        QVariantMap map = node.toMap();
        // A key that is missing is added, since value() then yields an invalid variant to continue
        // from.
        map[path[depth]] = set(map.value(path[depth]), depth + 1);
        return map;
    };
    root = set(root, 0).toMap();
}

// Works on top-level keys only, unlike setAt.
void removeAt(QVariantMap& root, const QString& key)
{
    root.remove(key);
}

}  // namespace

TEST(DocumentMapCheck, AGoodDocumentPasses)
{
    // Comparing as std::string makes a failing test print the problem text in readable form.
    EXPECT_EQ(DocumentMapCheck::problem(goodDocument(), true).toStdString(), "");
}

// The images the check decodes go on to the document only from a sound tree.
TEST(DocumentMapCheck, ASoundTreeHandsOnItsImages)
{
    DocumentMapCheck::Images images;
    EXPECT_EQ(DocumentMapCheck::problem(goodDocument(), true, QSize(), &images).toStdString(), "");
    ASSERT_TRUE(images.source && images.blend);
    EXPECT_TRUE(images.source->isValid());
    EXPECT_EQ(images.blend->fullImage().size(), images.source->fullImage().size());

    // The two images in this tree are still sound; only the statuses are spoiled, yet neither
    // image may be handed out.
    QVariantMap damaged = goodDocument();
    removeAt(damaged, "statusArray_");
    damaged.insert(QStringLiteral("statusArray_"), QStringLiteral("not an image"));
    DocumentMapCheck::Images none;
    EXPECT_NE(DocumentMapCheck::problem(damaged, true, QSize(), &none).toStdString(), "");
    EXPECT_FALSE(none.source || none.blend);
}

// Thousands of patches would keep the engine busy long after the load.
TEST(DocumentMapCheck, AProjectHoldsAtMostTheTargetCap)
{
    for (const int count : {DocumentMapCheck::MaxTargets, DocumentMapCheck::MaxTargets + 1, 2000}) {
        QVariantMap document = goodDocument();
        // The same valid rectangle is repeated, so the count is the only thing that can make the
        // check refuse.
        const QVariant rectangle = document["arrowTargetList"].toList().first();
        QVariantList targets;
        for (int i = 0; i < count; ++i)
            targets.append(rectangle);
        document["arrowTargetList"] = targets;
        EXPECT_EQ(DocumentMapCheck::problem(document, true).isEmpty(), count <= DocumentMapCheck::MaxTargets)
            << count;
    }
}

TEST(DocumentMapCheck, WorkingSizeRoundsUp)
{
    // 9 / 2 = 4.5 becomes 5 and 7 / 2 = 3.5 becomes 4, so a last partial pixel still gets a place.
    EXPECT_EQ(DocumentMapCheck::workingSize(QSize(9, 7), 2), QSize(5, 4));
    EXPECT_EQ(DocumentMapCheck::workingSize(QSize(8, 8), 8), QSize(1, 1));
    EXPECT_EQ(DocumentMapCheck::workingSize(QSize(9, 7), 1), QSize(9, 7));
}

TEST(DocumentMapCheck, DamagedValuesAreFound)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Right size but wrong format; the next image has the right format but the full size 9 x 7
    // instead of the working size 5 x 4.
    QImage rgbStatuses(5, 4, QImage::Format_RGB32);
    QImage wrongSizeStatuses(9, 7, QImage::Format_Indexed8);
    struct Row {
        const char* path;
        QVariant value;
    };
    // Each row spoils one value of a good document: a wrong type, a number out of range, a size
    // that disagrees with the images, an empty shape, or a coordinate that is not finite or far
    // too large. Several rows hit the same key because each breaks a different rule.
    const Row rows[] = {
        {"resolution_", 0},
        {"resolution_", 3},
        {"resolution_", -1},
        {"resolution_", 1000},
        {"resolution_", "two"},
        {"segImg_", QVariantMap{{"valid_", true}}},
        {"segImg_", 5},
        {"blendImg_", imageMap(8, 7)},
        {"statusArray_", rgbStatuses},
        {"statusArray_", wrongSizeStatuses},
        {"statusArray_", "statuses"},
        {"imageSmeg_", 3},
        {"imageSmeg_/edos_", QVariantList{1, 2}},
        {"imageBlendage_/bos_", "x"},
        {"arrowTargetList", 7},
        {"arrowTargetList/0", "target"},
        {"arrowTargetList/0/type", "rect"},
        {"arrowTargetList/0/rectangle_/rect_", QRectF(nan, 0, 1, 1)},
        {"arrowTargetList/0/rectangle_/rect_", QRectF(0, 0, 1e300, 1)},
        {"arrowTargetList/0/rectangle_", QVariantMap()},
        {"arrowTargetList/0/GmRegion/smeg_", QVariantList()},
        {"arrowTargetList/0/GmRegion/isProtected_", QVariantList()},
        {"arrowTargetList/1/poly_/qpoly_", QVariant::fromValue(QPolygonF())},
        {"arrowTargetList/1/poly_/qpoly_", QVariant::fromValue(QPolygonF(QVector<QPointF>{{nan, 1}, {2, 2}}))},
        {"arrowTargetList/1/poly_/qpoly_", QVariantList{1, 2}},
        {"arrowTargetList/2/brushing_/Bitmap", QBitmap(9, 7)},
        {"arrowTargetList/2/brushing_/Bitmap", QImage(5, 4, QImage::Format_Mono)},
        {"arrowTargetList/2/brushing_/boundingReducedRect_", QRectF(0, 0, nan, 2)},
        {"arrowTargetList/2/brushing_/path_", 5},
        {"arrowTargetList/3/width_", -2},
        {"arrowTargetList/3/width_", "wide"},
        {"arrowTargetList/3/poly_", QVariant()},
    };
    for (const Row& row : rows) {
        // Rebuilt for every row, so a refusal can come only from the value named in that row.
        QVariantMap document = goodDocument();
        setAt(document, QString(row.path).split('/'), row.value);
        EXPECT_NE(DocumentMapCheck::problem(document, true).toStdString(), "") << row.path;
    }
    // Removal is tested apart from the table, as setAt can replace a value but not take its key
    // away. The resolution is required, unlike the keys in the next test.
    QVariantMap noResolution = goodDocument();
    removeAt(noResolution, "resolution_");
    EXPECT_NE(DocumentMapCheck::problem(noResolution, true), QString());
}

TEST(DocumentMapCheck, MissingOptionalValuesAndUnknownTypesPass)
{
    const char* paths[] = {"statusArray_", "imageSmeg_", "imageBlendage_", "arrowTargetList"};
    for (const char* key : paths) {
        QVariantMap document = goodDocument();
        removeAt(document, key);
        EXPECT_EQ(DocumentMapCheck::problem(document, true).toStdString(), "") << key;
    }
    QVariantMap unknownType = goodDocument();
    // The target keeps its rectangle, but type 7 matches none of the known kinds; it must not make
    // the whole document fail.
    setAt(unknownType, {"arrowTargetList", "0", "type"}, 7);
    EXPECT_EQ(DocumentMapCheck::problem(unknownType, true).toStdString(), "");
    QVariantMap nullStatuses = goodDocument();
    // A null image counts as no statuses at all, so its size is not held against the working size.
    setAt(nullStatuses, {"statusArray_"}, QImage());
    EXPECT_EQ(DocumentMapCheck::problem(nullStatuses, true).toStdString(), "");
}

TEST(DocumentMapCheck, HandOverKeepsItsImagesAndChecksSizesAgainstThem)
{
    QVariantMap document = goodDocument();
    removeAt(document, "segImg_");
    removeAt(document, "blendImg_");
    // With false, the images are not expected in the map and the size passed in takes their place.
    // 10 x 8 at factor 2 gives 5 x 4, which fits the statuses and the bitmap.
    EXPECT_EQ(DocumentMapCheck::problem(document, false, QSize(10, 8)).toStdString(), "");
    // 12 x 8 at factor 2 gives 6 x 4, one column more than the saved statuses have; the empty size
    // in the next check is refused as well.
    EXPECT_NE(DocumentMapCheck::problem(document, false, QSize(12, 8)), QString());
    EXPECT_NE(DocumentMapCheck::problem(document, false, QSize()), QString());
}
