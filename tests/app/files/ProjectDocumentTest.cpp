// Saving and opening projects with the real engine: the round trip, the
// header checks, and damaged files over an open document.
#include "DocumentFixture.h"
#include "ProjectCorpus.h"

#include "files/ProjectDocument.h"
#include "formats/ProjectFile.h"
#include "model/DocumentMapCheck.h"
#include "model/BrushRegion.h"
#include "model/Brushing.h"
#include "model/ForcedEdge.h"
#include "model/GmBrushing.h"
#include "model/GmRegion.h"
#include "model/PolyRegion.h"
#include "model/RectRegion.h"
#include "formats/RgbaFileIo.h"
#include "model/SegmentationStuff.h"
#include "model/ZeCmdSelect.h"
#include "workspace/BrushingTool.h"
#include "values/BlendingStuff.h"
#include "dialogs/OvDialogs.h"
#include "model/StreamTypes.h"

#include <QBitmap>
#include <QBuffer>
#include <QFile>
#include <QPainterPath>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <functional>
#include <vector>

namespace {

// Two trees equal value by value; the first difference is named.
QString firstDifference(const QVariant& a, const QVariant& b, const QString& path)
{
    // QVariant's == can convert between types, so an int 1 and a double 1.0 would pass as equal
    // without this check.
    if (a.userType() != b.userType())
        return path + " (type)";
    if (a.userType() == QMetaType::QVariantMap) {
        const QVariantMap ma = a.toMap(), mb = b.toMap();
        if (ma.keys() != mb.keys())
            return path + " (keys)";
        for (const QString& key : ma.keys()) {
            // The path grows on the way down, so a mismatch in the first target is reported as
            // "/arrowTargetList/0" and whatever follows below it. An empty result means equal.
            const QString d = firstDifference(ma[key], mb[key], path + "/" + key);
            if (!d.isEmpty())
                return d;
        }
        return QString();
    }
    if (a.userType() == QMetaType::QVariantList) {
        const QVariantList la = a.toList(), lb = b.toList();
        if (la.size() != lb.size())
            return path + " (length)";
        for (int i = 0; i < la.size(); ++i) {
            const QString d = firstDifference(la[i], lb[i], path + "/" + QString::number(i));
            if (!d.isEmpty())
                return d;
        }
        return QString();
    }
    // Pixmaps compare by identity; their pixels are what is saved.
    if (a.userType() == QMetaType::QBitmap)
        return a.value<QBitmap>().toImage() == b.value<QBitmap>().toImage() ? QString() : path;
    // Compared unpacked, so the result rests on QPainterPath's own == and not on how QVariant
    // treats a registered type.
    if (a.userType() == qMetaTypeId<QPainterPath>())
        return a.value<QPainterPath>() == b.value<QPainterPath>() ? QString() : path;
    return a == b ? QString() : path;
}

// Gives each test its own temporary directory and collects warning texts in warnings_ through the
// hook, so that tests can compare them word for word. The helpers build a rich document, save it,
// and load it back from a file or from bytes in memory.
class ProjectDocumentTest : public DocumentFixture {
protected:
    void SetUp() override
    {
        DocumentFixture::SetUp();
        registerStreamTypes();
        OvDialogs::setWarningHook([this](const QString&, const QString& text) { warnings_.append(text); });
    }

    void TearDown() override
    {
        // The hook captures this, so it must be gone before the fixture is destroyed.
        OvDialogs::setWarningHook(nullptr);
        DocumentFixture::TearDown();
    }

    // A 16-bit image from a file: left half blue, right half yellow.
    OvSourceImage* sixteenBitImage(int w, int h)
    {
        std::vector<quint16> pixels(size_t(w) * size_t(h) * 4);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                quint16* p = &pixels[(size_t(y) * size_t(w) + size_t(x)) * 4];
                const bool left = x < w / 2;
                p[0] = left ? 5000 : 60000;
                // Green moves by one 16-bit step per row, 9000 to 9027 over 28 rows on the left.
                // One 8-bit step is 257 of these, so most of the gradient would be lost in an
                // 8-bit copy.
                p[1] = quint16(left ? 9000 + y : 58000 - y);
                p[2] = left ? 52000 : 7000;
                p[3] = 65535;
            }
        QByteArray png;
        // The row stride is in bytes: four channels of two bytes make 8 per pixel, or 320 for a
        // width of 40.
        EXPECT_TRUE(RgbaFileIo::writePng(pixels.data(), w, h, w * 8, 16, png));
        const QString path = dir_.filePath("wide.png");
        EXPECT_TRUE(RgbaFileIo::saveBytes(path, png));
        return new OvSourceImage(path);
    }

    // Paints a vertical stroke at x, from one pixel below the top to one above the given height,
    // and waits until the engine has taken it in with the given status.
    void stroke(int status, double x, int height)
    {
        BrushingTool::setBrushSize(6);
        auto* s = new GmBrushing(model_, QColor(255, 255, 0));
        s->brushing().beginStroke(QPointF(x, 1));
        s->brushing().extendStroke(QPointF(x, height - 1));
        thread_->submit(new ZeCmdSelect(model_, s, 15, status, ZE_SELECT_PAINT, 0.0f, 0));
        ASSERT_TRUE(waitIdle());
    }

    // A document with every kind of state: statuses, options, both patch
    // kinds that outlive a session, a forced edge.
    void buildDocument()
    {
        // A failed ASSERT leaves only this helper; the calling test records the failure and
        // carries on with a partly built document.
        ASSERT_TRUE(open(sixteenBitImage(40, 28)));
        model_->imageSmeg()->analyse();
        ASSERT_TRUE(waitIdle());
        // With a width of 40 the colours meet at x = 20, so column 4 marks the blue half as kept
        // and column 36 the yellow half as dropped.
        stroke(ZE_KEEP, 4, 28);
        stroke(ZE_DROP, 36, 28);
        // The round trip can notice a lost option only if the value set here differs from the one
        // a fresh document has.
        BlendingOptions& image = model_->imageBlendage()->options;
        image.blendRatio = 0.35f;
        image.isChoices = true;
        image.choices1 = 0.25f;
        image.fgChecked = true;
        image.fgOverride.setCurrent(QColor(1, 2, 3));
        EDOs& edos = model_->imageSmeg()->options();
        edos.sensitivity.value = 71;
        edos.texture.value = EDOs::CoarseTexture;
        edos.commit();
        edos.stashApplied();

        auto* rect = new RectRegion(model_, QPointF(6, 4));
        rect->rectangle().dragCornerTo(QPointF(20, 18));
        rect->blending().options.isMembrane = true;
        rect->blending().options.membrane1 = 0.8f;
        rect->startSubSession(nullptr);
        auto* poly = new PolyRegion(model_, QPointF(22, 3));
        poly->polygon().addPoint(QPointF(34, 5));
        poly->polygon().addPoint(QPointF(28, 20));
        poly->startSubSession(nullptr);
        poly->setProtected(true);
        BrushingTool::setBrushSize(4);
        auto* stroke = new GmBrushing(model_, QColor(255, 255, 0));
        stroke->brushing().beginStroke(QPointF(10, 22));
        stroke->brushing().extendStroke(QPointF(30, 24));
        auto* brush = new BrushRegion(model_, stroke->brushing());
        brush->blending().options.isChoices = true;
        // The brushed patch starts its sub-session from the stroke that shaped it; the rectangle
        // and the polygon have no stroke and pass null.
        brush->startSubSession(stroke);
        // Runs from the top row to the last, y = 27, close to the colour boundary at x = 20.
        auto* edge = new ForcedEdge(GmModel::instance(), QPointF(20, 0), 5);
        edge->polyline().addPoint(QPointF(21, 27));
        edge->applyToEngine();
        ASSERT_TRUE(waitIdle());
    }

    // The name is fixed, so a second save in the same test overwrites the first. A failed save is
    // recorded, but the path is returned all the same.
    QString savedProject()
    {
        const QString path = dir_.filePath("doc.qovp");
        EXPECT_TRUE(ProjectDocument::save(GmModel::instance(), path));
        return path;
    }

    // A file that cannot be opened gives an empty array, the same as an empty file.
    static QByteArray bytesOf(const QString& path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // Loads from memory under the name "damaged.qovp", which the expected warning texts repeat.
    bool loadBytes(const QByteArray& bytes)
    {
        QBuffer buffer;
        buffer.setData(bytes);
        buffer.open(QIODevice::ReadOnly);
        return ProjectDocument::load(GmModel::instance(), buffer, "damaged.qovp");
    }

    // What must not change when a load is refused.
    struct Fingerprint {
        // The images are compared by address, so loading an equal image again still counts as a
        // change. The pointers may be stale after a successful load and are for comparison only.
        OvSourceImage* source;
        OvSourceImage* blend;
        // Only the number of targets is kept; a change inside a patch goes unnoticed here, and
        // tests that care compare the whole tree with firstDifference().
        int targets;
        int origin;
        int resolution;
        bool operator==(const Fingerprint& o) const
        {
            return source == o.source && blend == o.blend && targets == o.targets && origin == o.origin &&
                   resolution == o.resolution;
        }
    };
    Fingerprint fingerprint() const
    {
        return {model_->sourceImage(), model_->blendImage(), model_->arrowTargets().size(), model_->origin(),
                model_->resolution()};
    }

    // Until the command queue has drained, woken by the thread's signals
    // rather than by polling.
    bool settle()
    {
        QElapsedTimer clock;
        clock.start();
        while (thread_->isBusy() || !thread_->isQueueEmpty() || !thread_->isOpen()) {
            // The limit is looked at between waits, so with waits of up to a second the call can
            // last about 31 seconds.
            if (clock.elapsed() > 30000)
                return false;
            QEventLoop loop;
            QObject::connect(thread_.get(), &ZembraThread::queueEmptied, &loop, &QEventLoop::quit);
            QObject::connect(thread_.get(), &ZembraThread::closureComplete, &loop, &QEventLoop::quit);
            // A signal sent after the loop condition was tested but before the connections were
            // made would be missed; the timer wakes the loop to test again.
            QTimer::singleShot(1000, &loop, &QEventLoop::quit);
            loop.exec();
        }
        return true;
    }

    // Removed together with its files when the fixture is destroyed.
    QTemporaryDir dir_;
    QStringList warnings_;
};

}  // namespace

TEST_F(ProjectDocumentTest, ARestoredProjectEqualsTheSavedOne)
{
    buildDocument();
    const QVariant before = model_->toVariant();
    const QString path = savedProject();
    ASSERT_TRUE(ProjectDocument::load(GmModel::instance(), path));
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(model_->origin(), int(GmModel::OpenedProject));
    // The pixels must come back as a 16-bit master, not merely as an image that looks the same.
    EXPECT_EQ(model_->sourceImage()->masterKind(), int(OvSourceImage::Master16));
    // Comparing the text with "" makes a failure print the path of the first difference.
    EXPECT_EQ(firstDifference(before, model_->toVariant(), "").toStdString(), "");
    EXPECT_TRUE(warnings_.isEmpty());
    // The restored statuses are where the history starts: nothing to undo.
    EXPECT_EQ(model_->undoCount(), 0u);
    EXPECT_EQ(model_->redoCount(), 0u);
}

// A project holds as many patches and forced edges as the tools let a user
// draw: 501 rectangles, drawn as the rectangle tool draws them, saved by the
// program and opened again, come back as 501 patches.
TEST_F(ProjectDocumentTest, AProjectOfManyPatchesOpensWithItsPatches)
{
    ASSERT_TRUE(open(twoColourImage(64, 48)));
    const int kPatches = 501;
    for (int i = 0; i < kPatches; ++i) {
        ASSERT_TRUE(model_->mayAddTarget()) << i;
        // Fifty columns one pixel apart, rows four apart: patch 49 starts at (49, 0) and patch 500
        // at (0, 40). With a size of 10 by 5 the last ends at (10, 45), so all stay within 64 by
        // 48.
        const QPointF corner(i % 50, (i / 50) * 4);
        auto* rect = new RectRegion(model_, corner);
        rect->rectangle().dragCornerTo(corner + QPointF(10, 5));
        rect->startSubSession(nullptr);
    }
    ASSERT_TRUE(waitIdle());
    ASSERT_EQ(model_->regions().size(), kPatches);
    const QVariant before = model_->toVariant();
    const QString path = savedProject();
    // Closing first makes sure the patches counted below come from the file and not from the
    // document that was just saved.
    model_->closeImage();
    ASSERT_TRUE(waitIdle());
    ASSERT_TRUE(ProjectDocument::load(GmModel::instance(), path));
    ASSERT_TRUE(settle());
    EXPECT_TRUE(warnings_.isEmpty()) << warnings_.join('|').toStdString();
    ASSERT_EQ(model_->regions().size(), kPatches);
    // A patch has to come back with a running session too, not just with its outline.
    for (ArrowTarget* target : model_->regions())
        EXPECT_NE(target->asRegion()->smeg()->session(), nullptr);
    EXPECT_EQ(firstDifference(before, model_->toVariant(), "").toStdString(), "");
}

// The tools stop at the bound; a document past it, made through the model,
// is not saved (the old file stays as it was), and a file past it is
// refused with the bound named.
TEST_F(ProjectDocumentTest, ProjectsPastTheTargetBoundAreNeitherSavedNorOpened)
{
    ASSERT_TRUE(open(twoColourImage(64, 48)));
    auto* first = new RectRegion(model_, QPointF(2, 2));
    first->rectangle().dragCornerTo(QPointF(12, 8));
    first->startSubSession(nullptr);
    ASSERT_TRUE(waitIdle());
    const QString path = savedProject();
    const QByteArray kept = bytesOf(path);
    QVariantMap document = model_->toVariant().toMap();
    // value(0) on an empty list gives an invalid variant, which the next line catches before 2001
    // copies are made of it.
    const QVariant entry = document.value(QStringLiteral("arrowTargetList")).toList().value(0);
    ASSERT_TRUE(entry.isValid());

    const int past = DocumentMapCheck::MaxTargets + 1;
    // Starts at 1 because the first rectangle already exists, which brings the total to exactly
    // one past the bound. mayAddTarget() is not asked here, and no sub-sessions are started.
    for (int i = 1; i < past; ++i) {
        // The second modulo keeps the rows on the image: i = 1999 gives (49, 39), and i = 2000
        // wraps round to (0, 0).
        const QPointF corner(i % 50, (i / 50) % 40);
        auto* rect = new RectRegion(model_, corner);
        rect->rectangle().dragCornerTo(corner + QPointF(4, 3));
    }
    ASSERT_EQ(model_->arrowTargets().size(), past);
    warnings_.clear();
    EXPECT_FALSE(ProjectDocument::save(GmModel::instance(), path));
    // A refused save must leave the earlier file byte for byte as it was.
    EXPECT_EQ(bytesOf(path), kept);
    ASSERT_EQ(warnings_.size(), 1);
    // The numbers are spelled out in the text, so a change of MaxTargets has to be followed here
    // and in the message expected below.
    EXPECT_TRUE(warnings_[0].contains(QStringLiteral("2001 patches and forced edges; a project can keep at most 2000")))
        << warnings_[0].toStdString();

    // The same count written past the program's own check.
    QVariantList entries;
    for (int i = 0; i < past; ++i)
        entries.append(entry);
    document.insert(QStringLiteral("arrowTargetList"), entries);
    ASSERT_TRUE(ProjectFile::save(path, model_->sourceImage()->checksum(), QVariant(document)));
    warnings_.clear();
    // Taken while the oversized document is still open; the refused load must leave that one in
    // place.
    const Fingerprint before = fingerprint();
    EXPECT_FALSE(ProjectDocument::load(GmModel::instance(), path));
    EXPECT_TRUE(fingerprint() == before);
    ASSERT_EQ(warnings_.size(), 1);
    EXPECT_TRUE(warnings_[0].contains(
        QStringLiteral("because it has 2001 patches and forced edges; a project can keep at most 2000")))
        << warnings_[0].toStdString();
}

TEST_F(ProjectDocumentTest, TheSavedFactorIsAnnouncedFirst)
{
    DocumentHooks::setResolutionQuestionHook([] { return true; });
    buildDocument();
    model_->setResolution(4);
    ASSERT_TRUE(waitIdle());
    const QString path = savedProject();
    // Back to 1, so that loading a project saved at 4 has to change the factor and emit the
    // signal.
    model_->setResolution(1);
    ASSERT_TRUE(waitIdle());
    QStringList order;
    // Declared after order, which the lambdas hold by reference, so it is destroyed first and
    // takes the connections with it.
    QObject listener;  // the connections end with the test
    QObject::connect(model_, &GmModel::resolutionChanged, &listener, [&](int from, int to) {
        order.append(QStringLiteral("resolution %1 %2").arg(from).arg(to));
    });
    QObject::connect(model_, &GmModel::tellImageChanged, &listener, [&](const OvSourceImage* image) {
        order.append(image ? "image" : "closed");
    });
    ASSERT_TRUE(ProjectDocument::load(GmModel::instance(), path));
    ASSERT_TRUE(waitIdle());
    ASSERT_GE(order.size(), 2);
    // Only the first two events are pinned down: the old image closes, then the factor goes from 1
    // to 4. The new image may be announced only after that, since listeners would otherwise see it
    // with the old factor.
    EXPECT_EQ(order.mid(0, 2), (QStringList{"closed", "resolution 1 4"}));
    EXPECT_EQ(model_->resolution(), 4);
}

TEST_F(ProjectDocumentTest, OlderVersionsLoadNewerAndOlderOnesAreRefused)
{
    buildDocument();
    const QByteArray good = bytesOf(savedProject());
    for (qint32 version : {8, 9, 10, 7, 12}) {
        QByteArray bytes = good;
        // Overwrites the four bytes after the magic with the version in big-endian order: 12
        // becomes "c", is padded to "0000000c" and ends up as 00 00 00 0C.
        bytes.replace(4, 4, QByteArray::fromHex(QByteArray::number(version, 16).rightJustified(8, '0')));
        warnings_.clear();
        // Taken anew in each round, because an accepted version replaces the document that the
        // next refusal must preserve.
        const Fingerprint before = fingerprint();
        const bool loaded = loadBytes(bytes);
        ASSERT_TRUE(waitIdle());
        if (version >= 8 && version <= 10) {
            EXPECT_TRUE(loaded) << version;
            EXPECT_EQ(model_->origin(), int(GmModel::OpenedProject));
        } else {
            EXPECT_FALSE(loaded) << version;
            EXPECT_EQ(warnings_, QStringList{QStringLiteral("Cannot load unsupported version %1 of qovp file \ndamaged.qovp")
                                                 .arg(version)});
            EXPECT_TRUE(fingerprint() == before) << version;
        }
    }
}

TEST_F(ProjectDocumentTest, ALittleEndianMagicLeavesTheDocumentUntouched)
{
    buildDocument();
    QByteArray bytes = bytesOf(savedProject());
    // Only the first four bytes change; the version and everything after it stay valid, so the
    // refusal can come from nothing but the magic.
    bytes.replace(0, 4, QByteArray::fromHex("0216E108"));
    const QVariant before = model_->toVariant();
    EXPECT_FALSE(loadBytes(bytes));
    EXPECT_EQ(warnings_, QStringList{"File is not of the correct format \ndamaged.qovp"});
    EXPECT_EQ(firstDifference(before, model_->toVariant(), "").toStdString(), "");
}

TEST_F(ProjectDocumentTest, HandOverRefusesAProjectOfAnotherImage)
{
    buildDocument();
    QByteArray bytes = bytesOf(savedProject());
    DocumentHooks::setStartMode(DocumentHooks::SharedMemoryHandOver);
    // Byte 8 is the first after the magic and the version. Flipping one bit is certain to give a
    // different value, whatever was there.
    bytes[8] = char(bytes[8] ^ 0x40);  // another check value
    const Fingerprint before = fingerprint();
    EXPECT_FALSE(loadBytes(bytes));
    EXPECT_EQ(warnings_, QStringList{"Cannot load qovp file\n\ndamaged.qovp\n\nbecause it was not created from the "
                                     "current image"});
    EXPECT_TRUE(fingerprint() == before);
    // The mode is set through DocumentHooks and not on the fixture, so it is put back here. The
    // checks above are EXPECTs, which carry on after a failure and still reach this line.
    DocumentHooks::setStartMode(DocumentHooks::NormalStart);
}

TEST_F(ProjectDocumentTest, AFailedSaveIsReported)
{
    buildDocument();
    // The directory "missing" is never created, so the file cannot be opened for writing.
    EXPECT_FALSE(ProjectDocument::save(GmModel::instance(), dir_.filePath("missing/doc.qovp")));
    ASSERT_EQ(warnings_.size(), 1);
    EXPECT_TRUE(warnings_[0].startsWith("Could not save project to file\n"));
}

// Every truncation, flipped bytes, hand-made trees and wrong value types:
// each load either replaces the document by a sound one or leaves it as it was.
TEST_F(ProjectDocumentTest, DamagedProjectsNeverLeaveAHalfOpenDocument)
{
    buildDocument();
    const QString goodPath = savedProject();
    const QByteArray good = bytesOf(goodPath);
    const QVariantMap goodTree = model_->toVariant().toMap();

    std::vector<CorpusCase> corpus;
    // The last argument grows with the file to bound the number of cases: 150000 bytes give 100,
    // and anything under 3000 bytes gives 1.
    addTruncations(corpus, good, std::max(1, good.size() / 1500));
    addByteFlips(corpus, good, 300);
    addMalformedTrees(corpus);
    // Wrong types at every level of the tree.
    const QVariant wrongValues[] = {QVariant(QStringLiteral("x")), QVariant(QVariantList{-1}), QVariant(QImage())};
    // Visits each node below the root and, for each wrong value of another type, adds a project in
    // which that one node is replaced and the rest is intact. The path holds map keys and list
    // indexes, both as strings.
    std::function<void(const QVariant&, QStringList)> walk = [&](const QVariant& node, QStringList path) {
        if (!path.isEmpty()) {
            for (const QVariant& wrong : wrongValues) {
                // A list in place of a list would not be a wrong type, so a list or string node
                // yields two cases and a number three.
                if (wrong.userType() == node.userType())
                    continue;
                // Rebuilds the tree along the path and leaves goodTree alone, since variants are
                // copied by value. For the path arrowTargetList, 0 it opens the map at depth 0 and
                // the list at depth 1, returns the wrong value at depth 2, and each level puts the
                // changed child back on the way out.
                std::function<QVariant(const QVariant&, int)> set = [&](const QVariant& n, int depth) -> QVariant {
                    if (depth == path.size())
                        return wrong;
                    if (n.userType() == QMetaType::QVariantList) {
                        QVariantList l = n.toList();
                        l[path[depth].toInt()] = set(l[path[depth].toInt()], depth + 1);
                        return l;
                    }
                    QVariantMap m = n.toMap();
                    m[path[depth]] = set(m[path[depth]], depth + 1);
                    return m;
                };
                QByteArray bytes;
                QBuffer buffer(&bytes);
                buffer.open(QIODevice::WriteOnly);
                ProjectFile::write(buffer, 0, set(goodTree, 0));
                // The name reads like "arrowTargetList/0 := QString" and tells from a failure
                // message which node was replaced.
                corpus.push_back({path.join('/') + " := " + wrong.typeName(), bytes});
            }
        }
        if (node.userType() == QMetaType::QVariantMap) {
            const QVariantMap m = node.toMap();
            for (auto it = m.begin(); it != m.end(); ++it)
                walk(*it, path + QStringList{it.key()});
        } else if (node.userType() == QMetaType::QVariantList) {
            const QVariantList l = node.toList();
            for (int i = 0; i < l.size(); ++i)
                walk(l[i], path + QStringList{QString::number(i)});
        }
    };
    walk(goodTree, {});

    int loaded = 0;
    for (const CorpusCase& c : corpus) {
        // The document under test is whatever the last accepted case left behind, so the state to
        // preserve is read before each load.
        const Fingerprint before = fingerprint();
        if (!loadBytes(c.bytes)) {
            ASSERT_TRUE(fingerprint() == before) << c.name.toStdString();
            continue;
        }
        ++loaded;
        // The engine must finish with an accepted project before its images are checked and the
        // next case is loaded over it.
        ASSERT_TRUE(settle()) << c.name.toStdString();
        ASSERT_TRUE(model_->sourceImage() && model_->sourceImage()->isValid()) << c.name.toStdString();
        ASSERT_TRUE(model_->blendImage() && model_->blendImage()->isValid()) << c.name.toStdString();
        // Source and blend image have to match in size, even when the file that described them was
        // damaged.
        ASSERT_EQ(model_->sourceImage()->fullImage().size(), model_->blendImage()->fullImage().size());
    }
    // Checked once at the end: the engine thread has to outlive the whole corpus.
    EXPECT_FALSE(thread_->isEngineDead());
    // At least one case must be refused; a loader that accepted everything would otherwise pass
    // the loop above.
    EXPECT_LT(loaded, int(corpus.size()));
    std::fprintf(stderr, "%d of %d damaged projects loaded\n", loaded, int(corpus.size()));
}
