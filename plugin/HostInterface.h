// The filter plug-in interface between an image editor (the host) and this
// plug-in, as far as the plug-in uses it.
//
// The host loads the plug-in library, finds PluginMain through the property
// list (PropertyList.h) and calls it once for every phase of a filter run
// with a selector naming the phase. Everything runs on the host's thread.
// Host and plug-in are both built from this header, so field order and
// sizes are this project's own.
#ifndef ORVANE_PLUGIN_HOSTINTERFACE_H
#define ORVANE_PLUGIN_HOSTINTERFACE_H

#include <cstdint>

using OSErr = std::int16_t;

// Result codes the plug-in gives the host (positive codes are errors the
// plug-in has already reported, or the program's exit status).
enum HostResult : OSErr {
    HostResultOk = 0,
    HostResultFileNotFound = -43,
    HostResultBadParameter = -50,
    HostResultOutOfMemory = -108,
    HostResultUserCancelled = -128,
    HostResultReported = 2,
    HostResultFault = 201,
};

enum HostSelector : std::int16_t {
    SelectorAbout = 0,
    SelectorParameters = 1,
    SelectorPrepare = 2,
    SelectorStart = 3,
    SelectorContinue = 4,
    SelectorFinish = 5,
};

// The host's imageMode values the plug-in knows.
enum HostImageMode : std::int16_t {
    ImageModeGrayScale = 1,
    ImageModeRGB = 3,
    ImageModeCMYK = 4,
    ImageModeRGB48 = 11,
    ImageModeCMYK64 = 13,
};

// A four-character code as a 32-bit number, first character highest.
constexpr std::uint32_t fourCharCode(const char (&c)[5])
{
    return static_cast<std::uint32_t>(static_cast<unsigned char>(c[0])) << 24
        | static_cast<std::uint32_t>(static_cast<unsigned char>(c[1])) << 16
        | static_cast<std::uint32_t>(static_cast<unsigned char>(c[2])) << 8
        | static_cast<std::uint32_t>(static_cast<unsigned char>(c[3]));
}

struct Rect16
{
    std::int16_t top, left, bottom, right;
};

struct VRect
{
    std::int32_t top, left, bottom, right;
};

// Memory blocks owned by the host.
using Handle = struct HostHandleBlock *;

struct HandleProcs
{
    std::int32_t (*getSize)(Handle h);
    char *(*lock)(Handle h, bool moveHigh);
    void (*unlock)(Handle h);
    void (*dispose)(Handle h);
};

// A property of the document: a number in *simple or a block in *complex
// that the caller disposes of.
struct PropertyProcs
{
    OSErr (*getProperty)(std::uint32_t signature, std::uint32_t key, std::int32_t index, std::intptr_t *simple,
                         Handle *complex);
};

constexpr std::uint32_t PropertySignatureHost = fourCharCode("8BIM");
constexpr std::uint32_t PropertyKeyTitle = fourCharCode("titl");

// The host's suite directory; a non-zero result is an error.
struct SPBasicSuite
{
    std::int32_t (*AcquireSuite)(const char *name, std::int32_t version, const void **suite);
    std::int32_t (*ReleaseSuite)(const char *name, std::int32_t version);
};

// Colour conversion of up to 32767 colours of four components in place.
// In an RGB colour component 0 is unused and 1 to 3 are R, G, B; in a CMYK
// colour the components are C, M, Y, K.
struct ColorSpaceSuite
{
    OSErr (*Convert8)(std::int16_t from, std::int16_t to, std::uint8_t (*colours)[4], std::int16_t count);
    OSErr (*Convert16)(std::int16_t from, std::int16_t to, std::uint16_t (*colours)[4], std::int16_t count);
};

constexpr const char *ColorSpaceSuiteName = "Photoshop ColorSpace Suite for Plug-ins";
constexpr std::int32_t ColorSpaceSuiteVersion = 1;
constexpr std::int16_t ColorSpaceMaxCount = 32767;

enum HostColorSpace : std::int16_t {
    ColorSpaceRGB = 0,
    ColorSpaceCMYK = 2,
};

// 32-bit coordinates for documents beyond the 16-bit rectangles.
struct BigDocument
{
    bool PluginUsing32BitCoordinates;
    VRect filterRect32, inRect32, outRect32, maskRect32;
};

// The parameter block of every selector but About. The plug-in sets the
// in/out fields and calls advanceState; the host then fills inData with the
// requested planes of inRect (channels interleaved, rows inRowBytes apart)
// and offers outData (rows outRowBytes apart) for outRect.
struct FilterRecord
{
    std::int32_t maxSpace;
    std::int32_t bufferSpace;
    std::int16_t planes;
    std::int16_t imageMode;
    Rect16 filterRect, inRect, outRect, maskRect;
    std::int16_t inLoPlane, inHiPlane, outLoPlane, outHiPlane;
    std::int16_t inColumnBytes, inPlaneBytes, outColumnBytes, outPlaneBytes;
    void *inData;
    std::int32_t inRowBytes;
    void *outData;
    std::int32_t outRowBytes;
    OSErr (*advanceState)();
    HandleProcs *handleProcs;
    PropertyProcs *propertyProcs;
    SPBasicSuite *sSPBasic;
    BigDocument *bigDocumentData;
};

// The parameter block of About.
struct AboutRecord
{
    SPBasicSuite *sSPBasic;
};

// The one entry: params is an AboutRecord for About, else a FilterRecord;
// *data is the plug-in's word, kept by the host between calls.
extern "C" void PluginMain(std::int16_t selector, void *params, std::intptr_t *data, std::int16_t *result);

#endif
