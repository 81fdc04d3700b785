// Variables and analysis parameters through the flat interface.
#include "EngineTestSupport.h"

#include <cmath>
#include <cstring>
#include <string>

using namespace enginetest;

namespace {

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
    EXPECT_STREQ(get(s, "imageTol").text, "2.02792");
    for (int i = 0; i < s->variableCount; ++i)
        EXPECT_EQ(std::strchr(s->variables[i].text, '*'), nullptr) << s->variables[i].name;
    EXPECT_EQ(s->analysis.edgeWidth, 2);
    EXPECT_EQ(s->analysis.contrast, 1);
    EXPECT_EQ(s->analysis.texture, 1);
    EXPECT_NEAR(s->analysis.tolerance, 0.49f, 1e-6);
}

TEST(EngineVariables, SettingByNameRepublishes) {
    Engine engine;
    Rgba8 pixels(64, 64);
    ZeSession* s = beginSession(engine.e, pixels);
    ASSERT_EQ(ZeSetVariable(s, "edgeContrast", 0.3f), ZE_OK);
    EXPECT_EQ(get(s, "edgeContrast").position, 0.5f);
    EXPECT_STREQ(get(s, "edgeContrast").text, "1=medium");
    ASSERT_EQ(ZeSetVariable(s, "edgeContrast", 1.0f), ZE_OK);
    EXPECT_STREQ(get(s, "edgeContrast").text, "2=high*");
    EXPECT_STREQ(get(s, "#colourBits").text, "3*");
    EXPECT_EQ(s->analysis.contrast, 2);
    // Out-of-range and non-finite positions are clamped before they are stored.
    const struct {
        const char* name;
        float position;
        float published;
    } cases[] = {{"focus", 3.0f, 1.0f}, {"focus", -1.0f, 0.0f}, {"overlap", NAN, 0.0f}, {"imageTol", INFINITY, 1.0f}};
    for (const auto& c : cases) {
        ASSERT_EQ(ZeSetVariable(s, c.name, c.position), ZE_OK) << c.name;
        EXPECT_EQ(get(s, c.name).position, c.published) << c.name << " " << c.position;
    }
    EXPECT_STREQ(get(s, "focus").text, "0") << "back at its committed value";
}

TEST(EngineVariables, AnalysisParameters) {
    Engine engine;
    Rgba8 pixels(64, 64);
    ZeSession* s = beginSession(engine.e, pixels);
    const struct {
        AnalysisOptions given;
        AnalysisOptions published;
    } cases[] = {
        {{0.49f, 2, 1, 1}, {0.49f, 2, 1, 1}},
        {{0.2f, 7, 0, 2}, {0.2f, 7, 0, 2}},
        {{1.5f, 100, 7, 9}, {1.0f, 32, 2, 2}},
        {{-0.5f, -3, 0, 0}, {0.0f, 1, 0, 0}},
    };
    for (const auto& c : cases) {
        ASSERT_EQ(ZeSetAnalysisParameters(s, c.given), ZE_OK);
        EXPECT_EQ(s->analysis.tolerance, c.published.tolerance);
        EXPECT_EQ(s->analysis.edgeWidth, c.published.edgeWidth);
        EXPECT_EQ(s->analysis.contrast, c.published.contrast);
        EXPECT_EQ(s->analysis.texture, c.published.texture);
        EXPECT_NEAR(get(s, "imageTol").position, 1.0f - c.published.tolerance, 1e-6);
        EXPECT_EQ(std::string(get(s, "inFocusEdgeWidth").text), std::to_string(c.published.edgeWidth) +
                                                                     (c.published.edgeWidth == 2 ? "" : "*"));
    }
}

TEST(EngineVariables, SubSessionsReadDefaultsButCannotSet) {
    Engine engine;
    Rgba8 pixels(64, 64);
    ZeSession* s = beginSession(engine.e, pixels);
    ZeSelection p = rect(0, 0, 8, 8);
    ZeSession* shared = ZeBeginSubSession(s, &p, 0);
    ASSERT_TRUE(shared);
    EXPECT_EQ(shared->variables, nullptr);
    ZeVariable v = get(shared, "imageTol");
    EXPECT_NEAR(v.position, 0.51f, 1e-6);
    ASSERT_NE(v.text, nullptr);
    EXPECT_EQ(ZeSetVariable(shared, "imageTol", 0.2f), ZE_REJECTED);
}

}  // namespace
