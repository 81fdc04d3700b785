// Variables and analysis parameters through the flat interface.
#include "EngineTestSupport.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace engine_variables_test {

using namespace enginetest;

namespace {

// Drives named session variables through set, get and analyse, and compares the published text and
// position with the values held in s->analysis. A variable is set by a position, nominally 0 to 1,
// which the session maps to a value. The text shows that value, with a trailing * once it differs
// from the default, and a variable derived from another is republished along with it. Tolerance
// runs against imageTol, as 1 minus its position. The helper below records a failed read by name
// and still returns its record, which starts zeroed, so text can be null after a failure.
ZeVariable get(ZeSession* s, const char* name) {
    ZeVariable v{};
    EXPECT_EQ(ZeGetVariable(s, &v, name), ZE_OK) << name;
    return v;
}

TEST(EngineVariables, DefaultsForA1024By768Image) {
    Engine engine;
    Rgba8 pixels(1024, 768);
    ZeSession* s = beginSession(engine.e, pixels);
    ASSERT_TRUE(s);
    EXPECT_NEAR(get(s, "inFocusEdgeWidth").position, 0.3f, 1e-4);
    EXPECT_STREQ(get(s, "#texture").text, "3");
    EXPECT_STREQ(get(s, "#resolution").text, "3");
    EXPECT_STREQ(get(s, "#colourBits").text, "4");
    EXPECT_STREQ(get(s, "edgeContrast").text, "1=medium");
    EXPECT_NEAR(get(s, "imageTol").position, 0.51f, 1e-6);
    // The text is the value, not the position: 4^0.51 = 2.02792.
    EXPECT_STREQ(get(s, "imageTol").text, "2.02792");
    // A fresh session holds defaults throughout, so a star anywhere would mean a default compares
    // unequal to itself.
    for (int i = 0; i < s->variableCount; ++i)
        EXPECT_EQ(std::strchr(s->variables[i].text, '*'), nullptr) << s->variables[i].name;
    EXPECT_EQ(s->analysis.edgeWidth, 2);
    EXPECT_EQ(s->analysis.contrast, 1);
    EXPECT_EQ(s->analysis.texture, 1);
    // The same setting seen from the analysis side: 1 - 0.51 = 0.49.
    EXPECT_NEAR(s->analysis.tolerance, 0.49f, 1e-6);
}

TEST(EngineVariables, SettingByNameRepublishes) {
    Engine engine;
    Rgba8 pixels(64, 64);
    ZeSession* s = beginSession(engine.e, pixels);
    // A stepped variable snaps: floor(0.3 * 2 + 0.5) = 1, so the position published is 1 / 2 = 0.5
    // and not the 0.3 given. Step 1 is the default, hence no star.
    ASSERT_EQ(ZeSetVariable(s, "edgeContrast", 0.3f), ZE_OK);
    EXPECT_EQ(get(s, "edgeContrast").position, 0.5f);
    EXPECT_STREQ(get(s, "edgeContrast").text, "1=medium");
    ASSERT_EQ(ZeSetVariable(s, "edgeContrast", 1.0f), ZE_OK);
    EXPECT_STREQ(get(s, "edgeContrast").text, "2=high*");
    // Derived from the contrast: one step up takes the colour bits from 4 to 3, and the star
    // appears although this variable was not set by name.
    EXPECT_STREQ(get(s, "#colourBits").text, "3*");
    EXPECT_EQ(s->analysis.contrast, 2);
}

TEST(EngineVariables, OutOfRangePositionsExtrapolate) {
    Engine engine;
    Rgba8 pixels(64, 64);
    ZeSession* s = beginSession(engine.e, pixels);
    // The variable takes the value beyond its range, the text shows it, and
    // the record's position stays within 0..1.
    const struct {
        const char* name;
        float position;
        const char* text;
        float published;
    } cases[] = {
        {"featureTol", 1.5f, "2.82843*", 1.0f},  // 2^1.5
        {"imageTol", -0.5f, "0.5*", 0.0f},      // 4^-0.5
        {"focus", 3.0f, "12*", 1.0f},
        {"focus", -0.25f, "-1*", 0.0f},
        {"t%", 1.2f, "0.6*", 1.0f},
        {"b-smooth", 2.0f, "200*", 1.0f},
        {"edgeContrast", 1.5f, "3*", 1.0f},      // floor(1.5 * 2 + 0.5)
        {"overlap", NAN, "0*", 0.0f},            // NaN reads as position 0
        {"featureTol", 0.5f, "1.41421*", 0.5f},  // in range as before
    };
    // The rows share one session and so accumulate. The edgeContrast row is not undone by the rows
    // after it, and the colour bits check below the loop relies on that.
    for (const auto& c : cases) {
        ASSERT_EQ(ZeSetVariable(s, c.name, c.position), ZE_OK) << c.name;
        EXPECT_STREQ(get(s, c.name).text, c.text) << c.name << " " << c.position;
        EXPECT_FLOAT_EQ(get(s, c.name).position, c.published) << c.name << " " << c.position;
    }
    EXPECT_STREQ(get(s, "#colourBits").text, "2*") << "contrast 3 lowers the colour bits by two";
}

TEST(EngineVariables, AnalysisParameters) {
    Engine engine;
    Rgba8 pixels(64, 64);
    ZeSession* s = beginSession(engine.e, pixels);
    // Only the edge width (1..32) and the texture (0..2) are clamped; the
    // session publishes what the analysis will use.
    const struct {
        AnalysisOptions given;
        AnalysisOptions used;
        const char* imageTolText;
    } cases[] = {
        {{0.49f, 2, 1, 1}, {0.49f, 2, 1, 1}, "2.02792"},
        {{0.2f, 7, 0, 2}, {0.2f, 7, 0, 2}, "3.03143*"},
        {{1.5f, 100, 7, 9}, {1.5f, 32, 7, 2}, "0.5*"},
        {{-0.5f, -3, 0, 0}, {-0.5f, 1, 0, 0}, "8*"},
        {{NAN, 0, 255, 3}, {1.0f, 1, 255, 2}, "1*"},
    };
    // Each row sets all four parameters, so nothing carries over from the row before.
    for (const auto& c : cases) {
        ASSERT_EQ(ZeSetAnalysisParameters(s, c.given), ZE_OK);
        // Exact equality works even for the NaN row because the session replaces NaN by 1.0; a
        // stored NaN would compare unequal to everything.
        EXPECT_EQ(s->analysis.tolerance, c.used.tolerance);
        EXPECT_EQ(s->analysis.edgeWidth, c.used.edgeWidth);
        EXPECT_EQ(s->analysis.contrast, c.used.contrast);
        EXPECT_EQ(s->analysis.texture, c.used.texture);
        EXPECT_STREQ(get(s, "imageTol").text, c.imageTolText) << c.given.tolerance;
        // Position is clamped while the text is not: tolerance 1.5 gives 1 - 1.5 = -0.5, published
        // as position 0 with text 4^-0.5 = 0.5.
        EXPECT_NEAR(get(s, "imageTol").position, std::min(std::max(1.0f - c.used.tolerance, 0.0f), 1.0f), 1e-6);
        // Width 2 is the default, so it alone goes without the star.
        EXPECT_EQ(std::string(get(s, "inFocusEdgeWidth").text), std::to_string(c.used.edgeWidth) +
                                                                     (c.used.edgeWidth == 2 ? "" : "*"));
    }
}

TEST(EngineVariables, SubSessionsReadDefaultsButCannotSet) {
    Engine engine;
    Rgba8 pixels(64, 64);
    ZeSession* s = beginSession(engine.e, pixels);
    ZeSelection p = rect(0, 0, 8, 8);
    ZeSession* shared = ZeBeginSubSession(s, &p, 0);
    ASSERT_TRUE(shared);
    // A sub-session has no records of its own, so code that walks variables directly must check
    // for null; ZeGetVariable still answers with the default.
    EXPECT_EQ(shared->variables, nullptr);
    ZeVariable v = get(shared, "imageTol");
    EXPECT_NEAR(v.position, 0.51f, 1e-6);
    ASSERT_NE(v.text, nullptr);
    EXPECT_EQ(ZeSetVariable(shared, "imageTol", 0.2f), ZE_REJECTED);
}

}  // namespace

// Every variable half its range beyond either end still gives a complete
// analysis (the sanitizer runs watch the arithmetic).
TEST(EngineVariables, ExtrapolatedValuesStillAnalyse) {
    Rgba8 img = stripesAndDisc(48, 32);
    Engine engine;
    ZeSession* s = beginSession(engine.e, img);
    ASSERT_TRUE(s);
    // Names are copied out first, so the loops do not depend on the records of the session they
    // came from.
    std::vector<std::string> names;
    for (int i = 0; i < s->variableCount; ++i) names.push_back(s->variables[i].name);
    for (const std::string& name : names)
        for (float position : {-0.5f, 1.5f}) {
            // A new session for each position keeps the other variables at their defaults, so a
            // failure belongs to the one variable named in the message.
            ZeSession* fresh = beginSession(engine.e, img);
            ASSERT_TRUE(fresh);
            ASSERT_EQ(ZeSetVariable(fresh, name.c_str(), position), ZE_OK);
            EXPECT_EQ(ZeAnalyseImage(fresh, nullptr), ZE_OK) << name << " at " << position;
            ASSERT_EQ(ZeEndSession(fresh), ZE_OK) << name << " at " << position;
        }
}

// Far outside the range, and not finite, every variable is held where the
// analysis's arithmetic and memory stay sound; the analysis then completes
// (the sanitizer runs watch the arithmetic).
TEST(EngineVariables, ExtremePositionsStillAnalyse) {
    const float inf = std::numeric_limits<float>::infinity();
    Rgba8 img = stripesAndDisc(24, 16);
    Engine engine(1);
    ZeSession* s = beginSession(engine.e, img);
    ASSERT_TRUE(s);
    std::vector<std::string> names;
    for (int i = 0; i < s->variableCount; ++i) names.push_back(s->variables[i].name);
    // Seven positions for each variable, among them both infinities and NaN; setting them must
    // succeed, as they are held and not refused.
    for (const std::string& name : names)
        for (float position : {1e30f, -1e30f, inf, -inf, std::numeric_limits<float>::quiet_NaN(), 1e6f, -1e6f}) {
            SCOPED_TRACE(testing::Message() << name << " at " << position);
            ZeSession* fresh = beginSession(engine.e, img);
            ASSERT_TRUE(fresh);
            ASSERT_EQ(ZeSetVariable(fresh, name.c_str(), position), ZE_OK);
            const ZeVariable v = get(fresh, name.c_str());
            // Both comparisons are false for NaN, so together they also prove that the published
            // position is a number.
            EXPECT_GE(v.position, 0.0f);
            EXPECT_LE(v.position, 1.0f);
            EXPECT_EQ(ZeAnalyseImage(fresh, nullptr), ZE_OK);
            ASSERT_EQ(ZeEndSession(fresh), ZE_OK);
        }
}

// The values the analysis uses at the extremes are the ones published.
TEST(EngineVariables, ExtremePositionsPublishWhatTheAnalysisUses) {
    const float inf = std::numeric_limits<float>::infinity();
    Engine engine;
    Rgba8 pixels(64, 64);
    const struct {
        const char* name;
        float position;
        const char* text;
    } cases[] = {
        {"inFocusEdgeWidth", 2.0f, "32*"},  {"inFocusEdgeWidth", -inf, "1*"},
        {"textureFilter", 20.0f, "2=coarse*"}, {"textureFilter", -1e30f, "0=fine*"},
        {"overlap", 1e30f, "7*"},          {"overlap", -1e6f, "0*"},
        {"#resolution", inf, "512*"},      {"#texture", 1e30f, "1025*"},
        {"imageTol", 1e30f, "65536*"},     {"featureTol", 3.0f, "8*"},  // extrapolation stays
    };
    // Held and extrapolated values sit side by side: edge width stops at 32, imageTol at 65536 =
    // 4^8, while featureTol at 3.0 is still plain 2^3 = 8. Each row has its own session, so no
    // earlier extreme affects its text.
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.name << " at " << c.position);
        ZeSession* s = beginSession(engine.e, pixels);
        ASSERT_EQ(ZeSetVariable(s, c.name, c.position), ZE_OK);
        EXPECT_STREQ(get(s, c.name).text, c.text);
        ASSERT_EQ(ZeEndSession(s), ZE_OK);
    }
}

}  // namespace engine_variables_test
