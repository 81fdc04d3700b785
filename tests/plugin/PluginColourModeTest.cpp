// CMYK layers through the host's colour-space suite: colours converted both
// ways, transparency exact, the suite called with at most 32767 colours.
#include "TestHost.h"

#include <gtest/gtest.h>

namespace {

TEST(PluginColourMode, CmykLayersGoThroughTheHostSuiteWithExactAlpha)
{
    for (const HostImageMode mode : {ImageModeCMYK, ImageModeCMYK64}) {
        SCOPED_TRACE(mode);
        TestHost host;
        host.installProgram(TestHost::stubPath());
        host.setLayer(mode, 5, 11, 6, 4);
        ASSERT_EQ(host.prepareAndStart(), 0);

        // The program sees RGB from the host's conversion and the layer's own transparency.
        const std::vector<unsigned char> handOff = host.layer.expectedHandOff();
        EXPECT_EQ(host.programFile("source.bin"), handOff);
        EXPECT_EQ(host.programFile("result.bin"), handOff);
        EXPECT_EQ(host.programArguments().at(6), mode == ImageModeCMYK64 ? "16" : "8");

        // The cut-out comes back through the host's conversion, its transparency exact.
        EXPECT_EQ(host.layer.outputWithoutPadding(), host.layer.expectedOutput(host.layer.inverted(handOff)));
        EXPECT_TRUE(host.layer.outputPaddingUntouched());
        EXPECT_EQ(host.call(SelectorFinish), 0);
    }
}

TEST(PluginColourMode, LongRowsAreConvertedInChunksOfTheSuiteLimit)
{
    TestHost host;
    host.installProgram(TestHost::stubPath());
    host.setLayer(ImageModeCMYK, 5, 40000, 2, 0);
    ASSERT_EQ(host.prepareAndStart(), 0);
    const std::vector<std::pair<int, int>> expected = {
        {ColorSpaceCMYK, 32767}, {ColorSpaceCMYK, 7233}, {ColorSpaceCMYK, 32767}, {ColorSpaceCMYK, 7233},
        {ColorSpaceRGB, 32767},  {ColorSpaceRGB, 7233},  {ColorSpaceRGB, 32767},  {ColorSpaceRGB, 7233},
    };
    EXPECT_EQ(host.conversions, expected);
    EXPECT_EQ(host.layer.outputWithoutPadding(), host.layer.expectedOutput(host.layer.inverted(host.layer.expectedHandOff())));
}

TEST(PluginColourMode, MissingSuiteEndsTheSessionWithoutStartingTheProgram)
{
    TestHost host;
    host.installProgram(TestHost::stubPath());
    host.setLayer(ImageModeCMYK, 5, 4, 4);
    host.colourSuiteAvailable = false;
    EXPECT_EQ(host.prepareAndStart(), HostResultBadParameter);
    EXPECT_FALSE(host.programRan());
    EXPECT_EQ(host.layer.outputWithoutPadding(), std::vector<unsigned char>(4 * 4 * 5, 0xEE));
    EXPECT_EQ(host.data, 0);
}

} // namespace
