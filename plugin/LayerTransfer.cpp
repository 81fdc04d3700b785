/*
 * Moves pixels between the host's interleaved layer buffers and the tightly packed RGBA hand-over
 * image. The formats table, looked up by imageMode, drives both the data request and the copies.
 * requestWholeImage has to succeed first, because its advanceState call makes the host supply the
 * inData that readLayer reads and the outData that writeLayer fills. RGB rows are copied as they
 * are, while CMYK rows pass through convertColourSpace one at a time. Clearing the rectangles
 * afterwards ends the requests.
 */
#include "plugin/LayerTransfer.h"

#include <cstring>
#include <type_traits>

// The hand-over stores 16-bit samples little-endian and this code copies
// them as the host's own words.
static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "hand-over words are copied in host byte order");

namespace {

// In each row columnBytes is (hiPlane + 1) x planeBytes, since planes count from 0: 16-bit CMYK
// has planes 0 to 4 of 2 bytes, so 10 bytes per pixel. The hand-over has four channels in every
// mode, hence 4 or 8 bytes.
const LayerFormat formats[] = {
    {ImageModeRGB, 4, 1, 3, false, false, 4},
    {ImageModeCMYK, 5, 1, 4, true, false, 4},
    {ImageModeRGB48, 8, 2, 3, false, true, 8},
    {ImageModeCMYK64, 10, 2, 4, true, true, 8},
};

// Host buffers carry no alignment promise: samples are copied, not cast.
template <typename Sample>
Sample load(const unsigned char *p)
{
    Sample s;
    std::memcpy(&s, p, sizeof s);
    return s;
}

template <typename Sample>
void store(unsigned char *p, Sample s)
{
    std::memcpy(p, &s, sizeof s);
}

unsigned char *hostRow(void *base, std::int32_t rowBytes, std::int32_t row)
{
    // The product is widened before multiplying: 100000 bytes per row times row 30000 is
    // 3000000000, beyond a 32-bit int.
    return static_cast<unsigned char *>(base) + static_cast<std::ptrdiff_t>(rowBytes) * row;
}

// CMYK and transparency (5 channels) into RGBA (4), converting the colour
// through the host's suite one row at a time.
template <typename Sample>
OSErr cmykaToRgba(FilterRecord &record, unsigned char *handOff, std::int32_t width, std::int32_t height)
{
    const std::size_t rowSize = static_cast<std::size_t>(width) * 4 * sizeof(Sample);
    for (std::int32_t y = 0; y < height; ++y) {
        const unsigned char *src = hostRow(record.inData, record.inRowBytes, y);
        Sample *dst = reinterpret_cast<Sample *>(handOff + rowSize * static_cast<std::size_t>(y));
        // The four inks fit exactly where the RGBA pixel will go, so the destination row doubles
        // as the conversion buffer. Transparency, the fifth host channel, has no room yet and is
        // fetched again from src after the conversion.
        for (std::int32_t x = 0; x < width; ++x)
            for (int c = 0; c < 4; ++c)
                dst[4 * x + c] = load<Sample>(src + (5 * x + c) * sizeof(Sample));
        const OSErr err = convertColourSpace(record, ColorSpaceCMYK, ColorSpaceRGB, width, dst, 4 * sizeof(Sample));
        if (err != 0)
            return err;
        // The suite leaves R, G, B in components 1 to 3.
        for (std::int32_t x = 0; x < width; ++x) {
            Sample *p = dst + 4 * x;
            // The order matters: each component moves down one place before its old place is
            // overwritten, and transparency goes into p[3] only after B has left it. Components
            // (0, R, G, B) become (R, G, B, A).
            p[0] = p[1];
            p[1] = p[2];
            p[2] = p[3];
            p[3] = load<Sample>(src + (5 * x + 4) * sizeof(Sample));
        }
    }
    return 0;
}

// RGBA into CMYK and transparency, converting through a scratch row.
template <typename Sample>
OSErr rgbaToCmyka(FilterRecord &record, const unsigned char *handOff, std::int32_t width, std::int32_t height,
                  std::uint16_t *scratchWords)
{
    // The scratch row is sized for 16-bit components, so 8-bit samples use only half of it.
    // Converting there leaves the hand-over image unchanged.
    Sample *scratch = reinterpret_cast<Sample *>(scratchWords);
    const std::size_t rowSize = static_cast<std::size_t>(width) * 4 * sizeof(Sample);
    for (std::int32_t y = 0; y < height; ++y) {
        const Sample *src = reinterpret_cast<const Sample *>(handOff + rowSize * static_cast<std::size_t>(y));
        for (std::int32_t x = 0; x < width; ++x) {
            // The suite expects R, G, B in components 1 to 3, so the colours shift up by one and
            // the unused component is given a fixed value.
            scratch[4 * x] = 0;
            scratch[4 * x + 1] = src[4 * x];
            scratch[4 * x + 2] = src[4 * x + 1];
            scratch[4 * x + 3] = src[4 * x + 2];
        }
        const OSErr err =
            convertColourSpace(record, ColorSpaceRGB, ColorSpaceCMYK, width, scratch, 4 * sizeof(Sample));
        if (err != 0)
            return err;
        unsigned char *out = hostRow(record.outData, record.outRowBytes, y);
        for (std::int32_t x = 0; x < width; ++x) {
            for (int c = 0; c < 4; ++c)
                store<Sample>(out + (5 * x + c) * sizeof(Sample), scratch[4 * x + c]);
            // Transparency comes from the hand-over pixel, as the suite knows only colours and
            // scratch component 3 now holds K.
            store<Sample>(out + (5 * x + 4) * sizeof(Sample), src[4 * x + 3]);
        }
    }
    return 0;
}

// Splits the run because the suite's count is a 16-bit number: 70000 colours go as 32767, 32767
// and 4466. The first failure stops the loop with earlier chunks already converted, and a count of
// 0 succeeds without a call.
template <typename Sample>
OSErr convertChunks(const ColorSpaceSuite &suite, std::int16_t from, std::int16_t to, std::int32_t count,
                    Sample (*colours)[4])
{
    while (count > 0) {
        const std::int16_t chunk = static_cast<std::int16_t>(count < ColorSpaceMaxCount ? count : ColorSpaceMaxCount);
        // This value stands if the suite lacks the function for this depth, so a missing entry is
        // reported as a failure.
        OSErr err = HostResultBadParameter;
        if constexpr (std::is_same<Sample, std::uint8_t>::value) {
            if (suite.Convert8)
                err = suite.Convert8(from, to, colours, chunk);
        } else {
            if (suite.Convert16)
                err = suite.Convert16(from, to, colours, chunk);
        }
        if (err != 0)
            return err;
        colours += chunk;
        count -= chunk;
    }
    return 0;
}

} // namespace

const LayerFormat *layerFormat(std::int16_t imageMode)
{
    for (const LayerFormat &f : formats)
        if (f.mode == imageMode)
            return &f;
    return nullptr;
}

bool hasAlphaChannel(const FilterRecord &record)
{
    const LayerFormat *format = layerFormat(record.imageMode);
    // planes is a count and hiPlane an index from 0, so RGB needs at least 4 planes and CMYK at
    // least 5.
    return format && record.planes > format->hiPlane;
}

bool usesBigCoordinates(const FilterRecord &record)
{
    // The host offers the block and the plug-in sets the flag in PhotoshopShim::Prepare. Until
    // then the 16-bit rectangles are in force.
    return record.bigDocumentData && record.bigDocumentData->PluginUsing32BitCoordinates;
}

VRect filterRectangle(const FilterRecord &record)
{
    if (usesBigCoordinates(record))
        return record.bigDocumentData->filterRect32;
    const Rect16 &r = record.filterRect;
    return VRect{r.top, r.left, r.bottom, r.right};
}

void clearFilterRects(FilterRecord &record)
{
    // Both forms are cleared whatever the flag says, unlike in clearRequestedRects, which touches
    // only the form in use.
    record.inRect = record.outRect = record.maskRect = Rect16{0, 0, 0, 0};
    if (BigDocument *big = record.bigDocumentData)
        big->inRect32 = big->outRect32 = big->maskRect32 = VRect{0, 0, 0, 0};
}

void clearRequestedRects(FilterRecord &record)
{
    if (usesBigCoordinates(record)) {
        BigDocument *big = record.bigDocumentData;
        big->inRect32 = big->outRect32 = big->maskRect32 = VRect{0, 0, 0, 0};
    } else {
        record.inRect = record.outRect = record.maskRect = Rect16{0, 0, 0, 0};
    }
}

OSErr requestWholeImage(FilterRecord &record, bool *sixteenBit)
{
    const LayerFormat *format = layerFormat(record.imageMode);
    // Tested before anything is written, so on this failure the record and *sixteenBit keep their
    // values.
    if (!format || !record.advanceState)
        return HostResultBadParameter;
    record.inColumnBytes = record.outColumnBytes = format->columnBytes;
    record.inPlaneBytes = record.outPlaneBytes = format->planeBytes;
    record.inLoPlane = record.outLoPlane = 0;
    record.inHiPlane = record.outHiPlane = format->hiPlane;
    *sixteenBit = format->sixteenBit;
    if (usesBigCoordinates(record)) {
        BigDocument *big = record.bigDocumentData;
        big->inRect32 = big->outRect32 = big->filterRect32;
    } else {
        record.inRect = record.outRect = record.filterRect;
    }
    // This call comes last because the host reads the planes and rectangles set above while it
    // runs.
    return record.advanceState();
}

OSErr readLayer(FilterRecord &record, unsigned char *handOff, std::int32_t width, std::int32_t height)
{
    const LayerFormat *format = layerFormat(record.imageMode);
    if (!format)
        return HostResultBadParameter;
    if (format->cmyk)
        return format->sixteenBit ? cmykaToRgba<std::uint16_t>(record, handOff, width, height)
                                  : cmykaToRgba<std::uint8_t>(record, handOff, width, height);
    // RGB with transparency is already the hand-over's channel order.
    const std::size_t rowSize = static_cast<std::size_t>(width) * static_cast<std::size_t>(format->handOffBytesPerPixel);
    // Rows are copied singly because the host may pad them: 100 RGB pixels at 8 bits take 400
    // bytes here, while inRowBytes may be larger.
    for (std::int32_t y = 0; y < height; ++y)
        std::memcpy(handOff + rowSize * static_cast<std::size_t>(y), hostRow(record.inData, record.inRowBytes, y),
                    rowSize);
    return 0;
}

OSErr writeLayer(FilterRecord &record, const unsigned char *handOff, std::int32_t width, std::int32_t height,
                 std::uint16_t *scratch)
{
    const LayerFormat *format = layerFormat(record.imageMode);
    if (!format)
        return HostResultBadParameter;
    if (format->cmyk)
        return format->sixteenBit ? rgbaToCmyka<std::uint16_t>(record, handOff, width, height, scratch)
                                  : rgbaToCmyka<std::uint8_t>(record, handOff, width, height, scratch);
    const std::size_t rowSize = static_cast<std::size_t>(width) * static_cast<std::size_t>(format->handOffBytesPerPixel);
    // Only rowSize bytes of each host row are written; bytes between the end of the pixels and the
    // next row stay as they were.
    for (std::int32_t y = 0; y < height; ++y)
        std::memcpy(hostRow(record.outData, record.outRowBytes, y), handOff + rowSize * static_cast<std::size_t>(y),
                    rowSize);
    return 0;
}

OSErr convertColourSpace(FilterRecord &record, std::int16_t from, std::int16_t to, std::int32_t count, void *colours,
                         int bytesPerPixel)
{
    SPBasicSuite *basic = record.sSPBasic;
    const void *acquired = nullptr;
    if (!basic || !basic->AcquireSuite)
        return HostResultBadParameter;
    const std::int32_t got = basic->AcquireSuite(ColorSpaceSuiteName, ColorSpaceSuiteVersion, &acquired);
    // A missing suite ends the session: unconverted colours must not reach either side.
    if (got != 0 || !acquired)
        return HostResultBadParameter;
    const auto &suite = *static_cast<const ColorSpaceSuite *>(acquired);
    // The two component types select the matching convertChunks instance. Any bytesPerPixel other
    // than 8 is treated as 8-bit components.
    const OSErr err = bytesPerPixel == 8
        ? convertChunks(suite, from, to, count, static_cast<std::uint16_t(*)[4]>(colours))
        : convertChunks(suite, from, to, count, static_cast<std::uint8_t(*)[4]>(colours));
    // The result is held in err so that the suite is released after a failed conversion as well,
    // balancing each successful acquire.
    if (basic->ReleaseSuite)
        basic->ReleaseSuite(ColorSpaceSuiteName, ColorSpaceSuiteVersion);
    return err;
}
