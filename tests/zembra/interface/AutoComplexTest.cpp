// Auto complex: the selection's side and the opposite status flood the
// gradient levels; Blend lands where they meet, and label-based selections
// get their enclosed holes.
#include "EditTestSupport.h"
#include "EngineTestSupport.h"
#include "classification/segmentation/AutoComplexTesting.h"

#include <algorithm>
#include <cstdlib>
#include <cstdint>
#include <string>
#include <vector>

namespace auto_complex_test {

using namespace edittest;
using ostrel::utility::ProgressRange;

namespace {

typedef std::vector<std::string> Rows;

// Heights 200 everywhere but one low column: the two sides fill the high
// ground first and meet in the low column.
void lowColumn(Segmentation& seg, int column) {
    const PixelBox d = seg.imageDomain();
    for (int r = d.lower[0]; r <= d.upper[0]; ++r) seg.analysis.gradientLevels(r, column)[1] = 20;
}

// A Keep stroke over columns 0 and 1, Drop in the last two columns.
Grid strokeAndDrop(const Rows& rows, unsigned char scale, int low) {
    Grid g(rows);
    giveAnalysis(*g.seg, 200, scale);
    lowColumn(*g.seg, low);
    g.select(PixelBox(0, 0, int(rows.size()) - 1, 1), 2, 15);
    return g;
}

TEST(AutoComplex, BlendWhereTheSidesMeet) {
    const Rows plain(5, "..........DD");
    Rows walled = plain;
    walled[2][5] = 'F';
    const struct {
        const char* what;
        Rows before;
        unsigned char scale;
        float factor;
        Rows after;
    } cases[] = {
        {"edge scale 0: the low pixels alone", plain, 0, 1.0f, Rows(5, "KK...B....DD")},
        {"radius 2.49", plain, 4, 1.0f, Rows(5, "KK.BBBBB..DD")},
        {"a negative factor spans its absolute value", plain, 4, -1.0f, Rows(5, "KK..BBB...DD")},
        {"the band covers the stroke too, not the opposite status", plain, 8, 1.0f, Rows(5, "KBBBBBBBBBDD")},
        {"a forced edge is a wall and gets no Blend", walled, 0, 1.0f,
         {"KK...B....DD", "KK...B....DD", "KK...F....DD", "KK...B....DD", "KK...B....DD"}},
        {"discs of the rows beside it reach round the wall", walled, 4, 1.0f,
         {"KK.BBBBB..DD", "KK.BBBBB..DD", "KK.BBFBB..DD", "KK.BBBBB..DD", "KK.BBBBB..DD"}},
    };
    for (const auto& c : cases) {
        Grid g = strokeAndDrop(c.before, c.scale, 5);
        const unsigned groups = g.seg->edit.undoStack.undoCount();
        g.seg->autoComplex(g.status, ProgressRange(), c.factor);
        EXPECT_EQ(g.text(), c.after) << c.what;
        EXPECT_EQ(g.seg->edit.undoStack.undoCount(), groups) << c.what << ": joins the stroke's group";
        g.seg->edit.undoStack.undo(*g.seg);
        EXPECT_EQ(g.text(), c.before) << c.what << ": one undo takes stroke and band";
    }
}

// Equal heights: the sides meet somewhere between, and both pixels of the
// meeting pair get a disc.
TEST(AutoComplex, EqualHeightsBlendBothSides) {
    Grid g({"..........DD"});
    giveAnalysis(*g.seg, 100, 0);
    g.select(PixelBox(0, 0, 0, 1), 2, 15);
    g.seg->autoComplex(g.status, ProgressRange(), 1.0f);
    const std::string row = g.text()[0];
    EXPECT_EQ(row.substr(0, 2), "KK");
    EXPECT_EQ(row.substr(10), "DD");
    const size_t first = row.find('B');
    ASSERT_NE(first, std::string::npos) << row;
    EXPECT_EQ(row.substr(first, 2), "BB") << row;
    EXPECT_EQ(std::count(row.begin(), row.end(), 'B'), 2) << row;
}

TEST(AutoComplex, NothingToDo) {
    const Rows rows(3, "..........DD");
    const struct {
        const char* what;
        unsigned char newStatus;
        float factor;
    } cases[] = {
        {"a brush stroke with factor 0", 2, 0.0f},
        {"a Blend stroke", 8, 1.0f},
        {"an Unassigned stroke", 1, 1.0f},
    };
    for (const auto& c : cases) {
        Grid g(rows);
        giveAnalysis(*g.seg, 200, 4);
        lowColumn(*g.seg, 5);
        g.select(PixelBox(0, 0, 2, 1), c.newStatus, 15);
        const Rows stroked = g.text();
        g.seg->takePendingChange();
        g.seg->autoComplex(g.status, ProgressRange(), c.factor);
        EXPECT_EQ(g.text(), stroked) << c.what;
        EXPECT_FALSE(g.seg->takePendingChange()) << c.what << ": nothing committed";
    }
    // An empty edit box.
    Grid g(rows);
    giveAnalysis(*g.seg, 200, 4);
    g.selectAll(2, 2);  // no Keep pixel
    g.seg->autoComplex(g.status, ProgressRange(), 1.0f);
    EXPECT_EQ(g.text(), rows);
    EXPECT_EQ(g.seg->edit.undoStack.undoCount(), 0u);
}

// The flood is confined to the edit box grown by 32: a Drop area further
// away is not seen, so no side meets the stroke.
TEST(AutoComplex, WorkStaysNearTheEdit) {
    const Rows rows(3, std::string(50, '.') + std::string(10, 'D'));
    Grid g(rows);
    giveAnalysis(*g.seg, 200, 4);
    lowColumn(*g.seg, 20);
    g.select(PixelBox(0, 0, 2, 1), 2, 15);
    const Rows stroked = g.text();
    g.seg->autoComplex(g.status, ProgressRange(), 1.0f);
    EXPECT_EQ(g.text(), stroked);

    // The same with the Drop area in reach.
    Rows near(3, std::string(30, '.') + std::string(10, 'D'));
    Grid h(near);
    giveAnalysis(*h.seg, 200, 0);
    lowColumn(*h.seg, 20);
    h.select(PixelBox(0, 0, 2, 1), 2, 15);
    h.seg->autoComplex(h.status, ProgressRange(), 1.0f);
    EXPECT_EQ(h.text()[1][20], 'B');
}

// A ring of one region label, selected by label (mode 3): its pocket is a
// hole of the selection and takes Keep, unless it touches a wall or the
// other side.
TEST(AutoComplex, LabelSelectionFillsItsHoles) {
    const Rows labels = {"000000000", "000000000", "001111100", "001222100", "001222100",
                         "001222100", "001111100", "000000000", "000000000"};
    const Rows filled = {".........", ".........", "..KKKKK..", "..KKKKK..", "..KKKKK..",
                         "..KKKKK..", "..KKKKK..", ".........", "........."};
    const struct {
        const char* what;
        char middle;  // status at the pocket's centre
        unsigned char other;
        Rows after;
    } cases[] = {
        {"an enclosed pocket fills", '.', 15, filled},
        {"a pocket touching a forced edge stays", 'F', 15,
         {".........", ".........", "..KKKKK..", "..K...K..", "..K.F.K..", "..K...K..", "..KKKKK..", ".........",
          "........."}},
        {"a pocket touching the other side stays", 'D', 15,
         {".........", ".........", "..KKKKK..", "..K...K..", "..K.D.K..", "..K...K..", "..KKKKK..", ".........",
          "........."}},
        {"a protected pixel is a wall even where the edit may change it", 'P', 15 | 32,
         {".........", ".........", "..KKKKK..", "..K...K..", "..K.P.K..", "..K...K..", "..KKKKK..", ".........",
          "........."}},
    };
    for (const auto& c : cases) {
        Rows before(9, ".........");
        before[4][4] = c.middle;
        Grid g(before);
        giveAnalysis(*g.seg, 100, 2);
        drawRegions(*g.seg, labels);
        g.select(PixelBox(2, 2, 2, 2), 2, c.other, 3);
        g.seg->autoComplex(g.status, ProgressRange(), 0.0f);
        EXPECT_EQ(g.text(), c.after) << c.what;
    }
}

// Bits the edit does not own survive its undo.
TEST(AutoComplex, UndoRestoresExactly) {
    const Rows before(3, "uuuuuuuuuuDD");
    Grid g(before);
    giveAnalysis(*g.seg, 200, 0);
    lowColumn(*g.seg, 5);
    g.select(PixelBox(0, 0, 2, 1), 2, 15);
    g.seg->autoComplex(g.status, ProgressRange(), 1.0f);
    EXPECT_EQ(g.text(), Rows(3, "kkuuubuuuuDD"));
    g.seg->edit.undoStack.undo(*g.seg);
    EXPECT_EQ(g.text(), before);
}

// Random scenes of small region labels (islands enclosed by the selection),
// few heights (plateaus and ties) and scattered walls. Without the opposite
// status near the edit, the holes a selection keeps are found area by area:
// every status byte must come out as the whole flood leaves it.
TEST(AutoComplex, EnclosedAreasAsTheWholeFlood) {
    const struct {
        const char* what;
        int mode;
        int heights;     // heights 0 .. heights - 1, times 20
        int labels;      // region labels 0 .. labels - 1
        int wallChance;  // in 100
        bool opposite;   // a Drop pixel in reach: the whole flood anyway
    } cases[] = {
        {"label selection, plateaus", 2, 2, 3, 0, false},
        {"label selection, walls", 2, 4, 3, 8, false},
        {"grown selection, many heights", 1, 10, 2, 4, false},
        {"grown selection, ties", 1, 1, 4, 2, false},
        {"painted selection", 0, 4, 3, 4, false},
        {"with the opposite status", 2, 3, 3, 4, true},
    };
    uint64_t hash = 1469598103934665603ull;
    for (const auto& c : cases)
        for (unsigned seed = 1; seed <= 12; ++seed) {
            const int rows = 20, cols = 24;
            unsigned state = seed * 2654435761u;
            auto next = [&](int n) {
                state = state * 1103515245u + 12345u;
                return int((state >> 16) % unsigned(n));
            };
            Rows statuses(rows, std::string(cols, '.')), heights(rows, std::string(cols, '0')), labels = heights;
            for (int r = 0; r < rows; ++r)
                for (int col = 0; col < cols; ++col) {
                    if (next(100) < c.wallChance) statuses[size_t(r)][size_t(col)] = 'F';
                    heights[size_t(r)][size_t(col)] = char('0' + next(c.heights));
                    labels[size_t(r)][size_t(col)] = char('0' + next(c.labels));
                }
            if (c.opposite) statuses[size_t(rows - 1)][size_t(cols - 1)] = 'D';
            auto run = [&](bool whole) {
                classification::autocomplextesting::forceWholeFlood(whole);
                Grid g(statuses);
                giveAnalysis(*g.seg, 200, 2);
                drawHeights(*g.seg, heights);
                drawRegions(*g.seg, labels);
                g.select(PixelBox(rows / 2 - 1, cols / 2 - 1, rows / 2 + 1, cols / 2 + 1), 2, 15, c.mode);
                g.seg->autoComplex(g.status, ProgressRange(), 1.0f);
                classification::autocomplextesting::forceWholeFlood(false);
                return g.text();
            };
            const Rows whole = run(true);
            EXPECT_EQ(run(false), whole) << c.what << ", scene " << seed;
            for (const std::string& row : whole)
                for (char ch : row) hash = (hash ^ uint64_t(statusOf(ch))) * 1099511628211ull;
        }
    // The whole flood's results as they stood when the areas were first
    // skipped: a change to the flood shows here.
    EXPECT_EQ(hash, 10897662480467712394ull);
}

// Scenes where the selection's side floods towards a Drop band across a
// valley, with noise, walls and scattered Drop: the sides are found by rank
// alone unless a pixel the queue's order decides matters. Every status byte
// must come out as the whole flood leaves it, and the ranks alone must
// decide some scenes where the sides meet.
TEST(AutoComplex, MeetingSidesAsTheWholeFlood) {
    using classification::autocomplextesting::forceWholeFlood;
    using classification::autocomplextesting::wholeFloodsRun;
    const struct {
        const char* what;
        int mode;
        int noise;          // added to heights that fall towards a valley
        int dropChance;     // in 100, besides a Drop band at the right
        int wallChance;     // in 100
        float levelScale;   // with tolerance 8: the offset of a falling level
        float factor;
        bool meet;          // the sides meet in most scenes
    } cases[] = {
        {"grown selection", 1, 12, 0, 3, 1.0f, 1.0f, true},
        {"grown selection, scattered Drop", 1, 12, 4, 3, 1.0f, 1.0f, true},
        {"painted selection", 0, 12, 2, 3, 1.0f, 1.0f, true},
        {"levels falling by more than the offset", 1, 12, 2, 3, 12.0f, 1.0f, true},
        {"little noise: plateaus and ties", 1, 2, 2, 3, 1.0f, 1.0f, true},
        {"plain slopes", 1, 0, 0, 0, 1.0f, 1.0f, true},
        {"label selection with holes", 2, 12, 2, 3, 1.0f, 1.0f, false},
        {"factor 0: the holes alone", 2, 12, 4, 3, 1.0f, 0.0f, false},
    };
    for (const auto& c : cases) {
        const int scenes = 16;
        unsigned long wholeFloods = 0;
        int blended = 0, blendedByRank = 0;
        for (int seed = 1; seed <= scenes; ++seed) {
            const int rows = 22, cols = 26;
            unsigned state = unsigned(seed) * 2246822519u + unsigned(c.noise);
            auto next = [&](int n) {
                state = state * 1103515245u + 12345u;
                return int((state >> 16) % unsigned(n));
            };
            Rows statuses(rows, std::string(cols, '.')), labels(rows, std::string(cols, '0'));
            std::vector<unsigned char> heights;
            const int valley = 12 + next(6);
            for (int r = 0; r < rows; ++r)
                for (int col = 0; col < cols; ++col) {
                    char& s = statuses[size_t(r)][size_t(col)];
                    if (col >= cols - 3 || next(100) < c.dropChance) s = 'D';
                    if (next(100) < c.wallChance) s = 'F';
                    const int fall = 20 + 8 * std::abs(col - valley);
                    heights.push_back((unsigned char)std::min(255, fall + next(c.noise + 1)));
                    labels[size_t(r)][size_t(col)] = char('0' + next(3));
                }
            auto run = [&](bool whole) {
                forceWholeFlood(whole);
                Grid g(statuses);
                giveAnalysis(*g.seg, 200, 3, c.levelScale, 8.0f);
                const PixelBox d = g.seg->imageDomain();
                for (int r = 0; r < rows; ++r)
                    for (int col = 0; col < cols; ++col)
                        g.seg->analysis.gradientLevels(d.lower[0] + r, d.lower[1] + col)[1] =
                            heights[size_t(r * cols + col)];
                drawRegions(*g.seg, labels);
                g.select(PixelBox(rows / 2 - 2, 4, rows / 2 + 1, 7), 2, 15, c.mode);
                g.seg->autoComplex(g.status, ProgressRange(), c.factor);
                forceWholeFlood(false);
                return g.text();
            };
            const Rows whole = run(true);
            const unsigned long before = wholeFloodsRun();
            EXPECT_EQ(run(false), whole) << c.what << ", scene " << seed;
            const bool byRank = wholeFloodsRun() == before;
            wholeFloods += byRank ? 0 : 1;
            bool blend = false;
            for (const std::string& row : whole) blend = blend || row.find('B') != std::string::npos;
            blended += blend ? 1 : 0;
            blendedByRank += blend && byRank ? 1 : 0;
        }
        if (c.meet) {
            EXPECT_GT(blended, scenes / 2) << c.what << ": the sides meet";
            EXPECT_GT(blendedByRank, 0) << c.what << ": where they meet, ranks alone decide some scenes";
        } else {
            EXPECT_LT(wholeFloods, unsigned(scenes / 2)) << c.what << ": ranks alone decide most scenes";
        }
    }
}

using namespace enginetest;

int cancelAtEnd(int percent, void*) { return percent == 100 ? 2 : 0; }

TEST(AutoComplexEntry, CodesGroupAndCancel) {
    Engine engine;
    Rgba8 pixels(12, 3);
    ZeSession* s = beginSession(engine.e, pixels);
    ZeImage* img = newStatusImage(engine.e, 12, 3);
    EXPECT_EQ(ZeAutoComplex(nullptr, nullptr, 1.0f, nullptr), ZE_BAD_IMAGE);
    EXPECT_EQ(ZeAutoComplex(nullptr, img, 1.0f, nullptr), ZE_BAD_SESSION);
    EXPECT_EQ(ZeAutoComplex(s, img, 1.0f, nullptr), ZE_NOT_ANALYSED);

    Segmentation& seg = analysed(s, 200, 0);
    lowColumn(seg, 5);
    ASSERT_EQ(paint(s, img, 10, 0, 2, 3, ZE_DROP), ZE_OK);
    ASSERT_EQ(ZeBeginUndoStep(s), ZE_OK);
    const std::vector<uint8_t> before = snapshot(img);
    ASSERT_EQ(paint(s, img, 0, 0, 2, 3, ZE_KEEP), ZE_OK);
    const std::vector<uint8_t> withStroke = snapshot(img);
    EXPECT_EQ(ZeAutoComplex(s, img, 1.0f, cancelAtEnd), ZE_CANCELLED);
    EXPECT_EQ(snapshot(img), withStroke) << "only the band is taken back; the stroke is the caller's";
    ASSERT_EQ(ZeUndo(s), ZE_OK);
    EXPECT_EQ(snapshot(img), before) << "the stroke's group is whole";

    ASSERT_EQ(ZeBeginUndoStep(s), ZE_OK);
    ASSERT_EQ(paint(s, img, 0, 0, 2, 3, ZE_KEEP), ZE_OK);
    const unsigned groups = undoCount(s);
    ASSERT_EQ(ZeAutoComplex(s, img, 1.0f, nullptr), ZE_OK);
    for (int y = 0; y < 3; ++y) EXPECT_EQ(at(img, 5, y), ZE_BLEND);
    expectChanged(s, 0, 0, 6, 3);
    EXPECT_EQ(undoCount(s), groups);
    ASSERT_EQ(ZeUndo(s), ZE_OK);
    EXPECT_EQ(snapshot(img), before);

    // A brush stroke with factor 0 returns at once and publishes no change.
    ASSERT_EQ(paint(s, img, 0, 0, 2, 3, ZE_KEEP), ZE_OK);
    const std::vector<uint8_t> stroked = snapshot(img);
    EXPECT_EQ(ZeAutoComplex(s, img, 0.0f, nullptr), ZE_OK);
    EXPECT_EQ(snapshot(img), stroked);
    expectChanged(s, 0, 0, 0, 0);
}

// A patch without its own analysis reads its parent's, in image coordinates.
TEST(AutoComplexEntry, PatchReadsItsParentsAnalysis) {
    Engine engine;
    Rgba8 pixels(16, 6);
    ZeSession* parent = beginSession(engine.e, pixels);
    ZeImage* img = newStatusImage(engine.e, 16, 6);
    ZeSelection patch = rect(2, 1, 12, 4);
    ZeSession* sub = ZeBeginSubSession(parent, &patch, 0);
    ASSERT_TRUE(sub);
    Segmentation& seg = analysed(parent, 200, 0);
    lowColumn(seg, 7);
    ASSERT_EQ(paint(parent, img, 12, 0, 2, 6, ZE_DROP), ZE_OK);
    ASSERT_EQ(paint(sub, img, 2, 1, 2, 4, ZE_KEEP), ZE_OK);
    ASSERT_EQ(ZeAutoComplex(sub, img, 1.0f, nullptr), ZE_OK);
    for (int y = 1; y <= 4; ++y) EXPECT_EQ(at(img, 7, y), ZE_BLEND) << y;
    EXPECT_EQ(at(img, 7, 0), ZE_UNASSIGNED);
}

// Through the flat interface: a label selection and the auto complex that
// completes it are one undo group.
TEST(AutoComplexEntry, LabelSelectionThenComplete) {
    Engine engine;
    Rgba8 pixels(9, 9);
    ZeSession* s = beginSession(engine.e, pixels);
    ZeImage* img = newStatusImage(engine.e, 9, 9);
    Segmentation& seg = analysed(s, 100, 0);
    drawRegions(seg, {"000000000", "000000000", "001111100", "001222100", "001222100", "001222100", "001111100",
                      "000000000", "000000000"});
    ZeSelection seed = rect(2, 2, 1, 1);
    ASSERT_EQ(ZeSelect(s, img, &seed, ZE_KEEP, 15, 3, 0.0f, nullptr), ZE_OK);
    ASSERT_EQ(ZeAutoComplex(s, img, 0.0f, nullptr), ZE_OK);
    for (int y = 2; y <= 6; ++y)
        for (int x = 2; x <= 6; ++x) EXPECT_EQ(at(img, x, y), ZE_KEEP) << x << "," << y;
    EXPECT_EQ(at(img, 1, 4), ZE_UNASSIGNED);
    ASSERT_EQ(ZeUndo(s), ZE_OK);
    EXPECT_EQ(snapshot(img), std::vector<uint8_t>(81, ZE_UNASSIGNED));
}

}  // namespace

}  // namespace auto_complex_test
