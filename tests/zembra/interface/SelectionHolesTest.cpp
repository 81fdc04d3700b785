// Despeckle selection: holes of the selection that the bridging square
// covers take its status; wider holes and other statuses stay.
#include "EditTestSupport.h"
#include "EngineTestSupport.h"

#include <string>
#include <vector>

namespace selection_holes_test {

using namespace edittest;
using ostrel::utility::ProgressRange;

namespace {

// Draws statuses as rows of letters, despeckles a selection on them and compares the resulting
// rows with the expected ones. The first tests drive the segmentation directly through a Grid:
// select by status, call despeckleSelection, then read the text, the progress values or the undo
// stack. The later ones take the same operation through the flat interface, where a session must
// be analysed before the call is accepted and where error codes, cancelling and the published
// changed region count too. In both halves the selection comes first, because it sets the box the
// despeckling works in.
typedef std::vector<std::string> Rows;

// Keeps each reported fraction in order of arrival and drops the text. ProgressRange gets a
// pointer to it, so it has to outlive the call being measured.
struct Reports : ostrel::utility::IiUI {
    std::vector<float> values;
    void progress(float f, const std::string&) override { values.push_back(f); }
};

TEST(Despeckle, HolesAndSizes) {
    // Far larger than any of the grids, so the area limits nothing except in the one case that
    // passes its own box.
    const PixelBox all(-1000, -1000, 1000, 1000);
    const struct {
        const char* what;
        Rows before;
        // The status bit to select: 2 picks K, 4 picks D and 8 picks B.
        unsigned char status;
        // Corners are row, column, row, column, the last two inclusive. PixelBox(0, 0, 2, 2)
        // therefore ends at column 2 and leaves out the hole at column 3, although size 3 could
        // bridge it.
        PixelBox area;
        int size;
        Rows after;
    } cases[] = {
        {"an enclosed speck takes the status",
         {".....", ".KKK.", ".K.K.", ".KKK.", "....."}, 2, all, 1,
         {".....", ".KKK.", ".KKK.", ".KKK.", "....."}},
        {"a Drop speck", {"DDD", "D.D", "DDD"}, 4, all, 1, {"DDD", "DDD", "DDD"}},
        {"a Blend speck", {"BBB", "B.B", "BBB"}, 8, all, 1, {"BBB", "BBB", "BBB"}},
        {"a 2 x 2 hole is wider than size 1 bridges", {"KKKK", "K..K", "K..K", "KKKK"}, 2, all, 1,
         {"KKKK", "K..K", "K..K", "KKKK"}},
        {"size 2 bridges it", {"KKKK", "K..K", "K..K", "KKKK"}, 2, all, 2, {"KKKK", "KKKK", "KKKK", "KKKK"}},
        {"protected and forced-edge pixels stay", {"KKKKK", "KPKFK", "KKKKK"}, 2, all, 1,
         {"KKKKK", "KPKFK", "KKKKK"}},
        {"another status stays", {"KKK", "KDK", "KKK"}, 2, all, 1, {"KKK", "KDK", "KKK"}},
        {"a speck on the edge of the selection's box is open", {"K.K", "KKK"}, 2, all, 1, {"K.K", "KKK"}},
        {"outside the edit box nothing changes", {"KKKKK", "KKK.K", "KKKKK"}, 2, PixelBox(0, 0, 2, 2), 3,
         {"KKKKK", "KKK.K", "KKKKK"}},
        {"a gap in a one-row selection is open on both sides", {"......", ".KK.K.", "......"}, 2, all, 1,
         {"......", ".KK.K.", "......"}},
    };
    for (const auto& c : cases) {
        Grid g(c.before);
        // A fresh Grid per case keeps the edit box and undo steps of one case out of the next.
        g.select(c.area, c.status, c.status);
        g.seg->despeckleSelection(g.status, c.size, ProgressRange());
        EXPECT_EQ(g.text(), c.after) << c.what;
    }
}

// A 20-pixel hole keeps an uncovered middle; the flood from there clears
// its border pixels too.
TEST(Despeckle, WideHoleStays) {
    Rows rows(24, std::string(24, 'K'));
    // Rows 2 to 21 and columns 2 to 21 become the hole, which leaves a frame two pixels thick. The
    // replacement is as long as the text it replaces, so the rows stay 24 wide.
    for (int r = 2; r < 22; ++r) rows[size_t(r)].replace(2, 20, std::string(20, '.'));
    rows[5][5] = 'K';  // an island inside the hole does not close it
    Grid g(rows);
    g.selectAll(2, 2);
    g.seg->despeckleSelection(g.status, 2, ProgressRange());
    // Size 2 does cover pixels along the border and around the island, so comparing the whole grid
    // shows that they were given back as well.
    EXPECT_EQ(g.text(), rows);
}

// Patch sessions keep the full image's coordinates.
TEST(Despeckle, ShiftedCoordinates) {
    Grid g({"KKK", "K.K", "KKK"});
    // reindexSelf moves the index base and no data: the 3 x 3 pixels now run over rows 40 to 42
    // and columns -7 to -5.
    g.pixels.reindexSelf(ostrel::utility::Point(40, -7));
    // Made anew after the shift so that it is constructed from the shifted pixels. The status
    // array below needs the same base, or the two would disagree about where a pixel lies.
    g.seg.reset(new Segmentation(g.pixels, nullptr, true, 4));
    g.status.reindexSelf(ostrel::utility::Point(40, -7));
    g.selectAll(2, 2);
    g.seg->despeckleSelection(g.status, 1, ProgressRange());
    EXPECT_EQ(g.text(), Rows({"KKK", "KKK", "KKK"}));
}

TEST(Despeckle, NothingSelectedOrSizeZero) {
    Grid g({"KKK", "K.K", "KKK"});
    Reports reports;
    g.selectAll(4, 4);  // no Drop pixel: the edit box is empty
    g.seg->despeckleSelection(g.status, 3, ProgressRange(&reports, 0.0f, 1.0f, 0.0f));
    ASSERT_FALSE(reports.values.empty());
    // An empty selection still completes its progress range, so a caller's bar does not stop
    // short, yet it records no undo step.
    EXPECT_EQ(reports.values.back(), 1.0f);
    EXPECT_EQ(g.seg->edit.undoStack.undoCount(), 0u);

    // The first half left values behind, and the check for silence below needs an empty list.
    reports.values.clear();
    g.selectAll(2, 2);
    // Size 0 returns without a single report, unlike the empty selection above, even though this
    // grid has a selection and a hole.
    g.seg->despeckleSelection(g.status, 0, ProgressRange(&reports, 0.0f, 1.0f, 0.0f));
    EXPECT_TRUE(reports.values.empty());
    EXPECT_EQ(g.text(), Rows({"KKK", "K.K", "KKK"}));
    EXPECT_EQ(g.seg->edit.undoStack.undoCount(), 0u);
}

// Progress rises through the range and ends at its end.
TEST(Despeckle, ReportsWithinTheRange) {
    Grid g({"KKK", "K.K", "KKK"});
    Reports reports;
    g.selectAll(2, 2);
    g.seg->despeckleSelection(g.status, 1, ProgressRange(&reports, 0.2f, 0.6f, 0.0f));
    // Checked with ASSERT because front() and back() below need a non-empty list, and the loop
    // compares nothing with fewer than two values.
    ASSERT_GE(reports.values.size(), 3u);
    // Equal neighbours are allowed; a step backwards is not.
    for (size_t i = 1; i < reports.values.size(); ++i) EXPECT_GE(reports.values[i], reports.values[i - 1]);
    EXPECT_GE(reports.values.front(), 0.2f);
    EXPECT_FLOAT_EQ(reports.values.back(), 0.6f);
}

// The step restores every bit, the caller's own bit 64 included.
TEST(Despeckle, UndoRestoresExactly) {
    // The lower-case letters carry bit 64 as well as their status. The centre differs from its
    // neighbours in status alone, so filling it has to change the status bits and leave bit 64
    // set.
    const Rows before = {"kkk", "kuk", "kkk"};
    Grid g(before);
    g.selectAll(2, 2);
    g.seg->despeckleSelection(g.status, 1, ProgressRange());
    EXPECT_EQ(g.text(), Rows({"kkk", "kkk", "kkk"}));
    ASSERT_EQ(g.seg->edit.undoStack.undoCount(), 1u);
    g.seg->edit.undoStack.undo(*g.seg);
    EXPECT_EQ(g.text(), before);
    // Undo followed by redo must reach the filled picture again without despeckling a second time.
    g.seg->edit.undoStack.redo(*g.seg);
    EXPECT_EQ(g.text(), Rows({"kkk", "kkk", "kkk"}));
}

using namespace enginetest;

// Lets the work run and asks to cancel at 100 percent, when the result has already been written.
// That is the case in which a rollback has something to take back.
int cancelAtEnd(int percent, void*) { return percent == 100 ? 2 : 0; }

TEST(DespeckleEntry, CodesUndoAndCancel) {
    Engine engine;
    Rgba8 pixels(5, 5);
    ZeSession* s = beginSession(engine.e, pixels);
    ZeImage* img = newStatusImage(engine.e, 5, 5);
    // With both arguments null the image error wins, so the image is checked before the session.
    // The missing analysis is reported after both are valid.
    EXPECT_EQ(ZeDespeckleSelection(nullptr, nullptr, 1), ZE_BAD_IMAGE);
    EXPECT_EQ(ZeDespeckleSelection(nullptr, img, 1), ZE_BAD_SESSION);
    EXPECT_EQ(ZeDespeckleSelection(s, img, 1), ZE_NOT_ANALYSED);

    analysed(s, 100, 2);
    ASSERT_EQ(paint(s, img, 1, 1, 3, 3, ZE_KEEP), ZE_OK);
    // Written straight into the image, past the undo stack, so no undo below brings the pixel back
    // to Keep.
    at(img, 2, 2) = ZE_UNASSIGNED;
    ASSERT_EQ(ZeBeginUndoStep(s), ZE_OK);
    // Keep painted onto Keep changes no value. It serves as the selection, and the unassigned
    // centre has to survive it or there would be no hole to fill.
    ASSERT_EQ(paint(s, img, 0, 0, 5, 5, ZE_KEEP, ZE_KEEP), ZE_OK);
    const std::vector<uint8_t> before = snapshot(img);
    {
        // The braces end the callback's life before the later calls; otherwise the second
        // ZeDespeckleSelection would be cancelled too.
        AppCallback cancel(cancelAtEnd);
        EXPECT_EQ(ZeDespeckleSelection(s, img, 1), ZE_CANCELLED);
    }
    EXPECT_EQ(snapshot(img), before) << "the commit is rolled back";
    // The rolled-back edit must not turn up as something to redo.
    EXPECT_EQ(redoCount(s), 0u);

    const unsigned groups = undoCount(s);
    ASSERT_EQ(ZeBeginUndoStep(s), ZE_OK);
    ASSERT_EQ(paint(s, img, 0, 0, 5, 5, ZE_KEEP, ZE_KEEP), ZE_OK);
    ASSERT_EQ(ZeDespeckleSelection(s, img, 1), ZE_OK);
    EXPECT_EQ(at(img, 2, 2), ZE_KEEP);
    // The published region is the 3 x 3 selection, not just the one pixel that was filled.
    expectChanged(s, 1, 1, 3, 3);
    // The paint and the despeckling share the group opened by ZeBeginUndoStep, so the single
    // ZeUndo below takes both back.
    EXPECT_EQ(undoCount(s), groups + 1);
    ASSERT_EQ(ZeUndo(s), ZE_OK);
    EXPECT_EQ(snapshot(img), before);
}

// A patch that shares its parent's analysis is answered by the parent's.
TEST(DespeckleEntry, PatchUsesItsParentsAnalysis) {
    Engine engine;
    Rgba8 pixels(8, 8);
    ZeSession* parent = beginSession(engine.e, pixels);
    ZeImage* img = newStatusImage(engine.e, 8, 8);
    ZeSelection patch = rect(2, 2, 5, 5);
    // The last argument decides who owns the analysis: 0 shares the parent's, 1 gives the patch
    // its own.
    ZeSession* shared = ZeBeginSubSession(parent, &patch, 0);
    ZeSession* own = ZeBeginSubSession(parent, &patch, 1);
    ASSERT_TRUE(shared && own);
    EXPECT_EQ(ZeDespeckleSelection(shared, img, 1), ZE_NOT_ANALYSED);
    analysed(parent, 100, 2);
    // The parent's analysis does not count for a patch that is to have its own.
    EXPECT_EQ(ZeDespeckleSelection(own, img, 1), ZE_NOT_ANALYSED);
    // Nothing has been painted, so this also shows that an empty selection is a success and not an
    // error.
    EXPECT_EQ(ZeDespeckleSelection(shared, img, 1), ZE_OK);
}

}  // namespace

}  // namespace selection_holes_test
