/*
 * Builds a complete PNG in memory by cutting the image into bands of rows, filtering and deflating
 * them in parallel, and joining the results as successive IDAT chunks. encode() fixes the band
 * layout, then threads take band numbers from a shared counter and each writes only to the Band
 * entry it took. After the joins the calling thread assembles the file in band order. The first
 * exception stops further bands from being handed out and is rethrown once the threads have ended.
 */
#include "formats/PngEncoder.h"

#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <new>
#include <thread>

namespace {

// About a megabyte of filtered rows per band: enough bands to keep eight
// threads busy on a photo, few enough that the flush markers cost nothing.
constexpr size_t BandBytes = size_t(1) << 20;
// Deflate's window: each band is primed with this much of what precedes it,
// so splitting costs next to no compression.
constexpr size_t WindowBytes = 32768;

// These are the filter type bytes of the PNG format, written to the file as they are; they also
// index the rows of the scratch buffer.
enum Filter : unsigned char { None = 0, Sub = 1, Up = 2, Average = 3, Paeth = 4, FilterCount = 5 };

// Picks whichever of left (a), above (b) and upper left (c) lies nearest to a + b - c, with ties
// going to a, then b. For 10, 20 and 12 the distances are 8, 2 and 6, so the result is 20. A
// decoder repeats this choice, so the tie order must stay.
unsigned char paeth(int a, int b, int c)
{
    const int pa = std::abs(b - c), pb = std::abs(a - c), pc = std::abs(a + b - 2 * c);
    const int ab = pa <= pb ? a : b;
    return static_cast<unsigned char>((pa <= pc && pa <= pb) || (pb <= pc && pb < pa) ? ab : c);
}

// Bytes count by their distance from zero as signed values, so 0xFF adds 1 and 0x80 adds 128.
unsigned long magnitude(const unsigned char* row, size_t n)
{
    unsigned long sum = 0;
    for (size_t i = 0; i < n; ++i)
        sum += unsigned(std::abs(int(static_cast<signed char>(row[i]))));
    return sum;
}

// Writes one filtered row (the filter byte, then the row) into `out`,
// choosing the filter whose bytes, read as signed, sum to the least
// magnitude; ties go to the lower filter. `scratch` holds FilterCount rows.
// One plain loop per filter, so the compiler can vectorise each.
void filterRow(const unsigned char* cur, const unsigned char* prev, size_t rowBytes, size_t bpp,
               unsigned char* scratch, unsigned char* out)
{
    unsigned char* f[FilterCount];
    for (int k = 0; k < FilterCount; ++k)
        f[k] = scratch + size_t(k) * rowBytes;
    // The first pixel has no left neighbour, which counts as 0: Sub then keeps the byte, Average
    // subtracts half the byte above, and Paeth predicts the byte above.
    const size_t head = std::min(bpp, rowBytes);
    std::memcpy(f[None], cur, rowBytes);
    for (size_t i = 0; i < head; ++i) {
        f[Sub][i] = cur[i];
        f[Average][i] = static_cast<unsigned char>(cur[i] - (prev[i] >> 1));
        f[Paeth][i] = static_cast<unsigned char>(cur[i] - prev[i]);
    }
    for (size_t i = 0; i < rowBytes; ++i)
        f[Up][i] = static_cast<unsigned char>(cur[i] - prev[i]);
    for (size_t i = head; i < rowBytes; ++i)
        f[Sub][i] = static_cast<unsigned char>(cur[i] - cur[i - bpp]);
    // The sum is taken in unsigned, not in a byte, so 200 and 100 average to 150 instead of
    // wrapping.
    for (size_t i = head; i < rowBytes; ++i)
        f[Average][i] = static_cast<unsigned char>(cur[i] - ((unsigned(cur[i - bpp]) + prev[i]) >> 1));
    for (size_t i = head; i < rowBytes; ++i)
        f[Paeth][i] = static_cast<unsigned char>(cur[i] - paeth(cur[i - bpp], prev[i], prev[i - bpp]));
    int best = None;
    unsigned long bestSum = magnitude(f[None], rowBytes);
    for (int k = Sub; k < FilterCount; ++k) {
        const unsigned long sum = magnitude(f[k], rowBytes);
        if (sum < bestSum) {
            bestSum = sum;
            best = k;
        }
    }
    out[0] = static_cast<unsigned char>(best);
    std::memcpy(out + 1, f[best], rowBytes);
}

struct Band {
    std::vector<unsigned char> deflated;
    uLong adler = 1;
    // Length before deflating, filter bytes included; adler32_combine() needs it to join the
    // checksums.
    size_t rawBytes = 0;
};

// Shared by all bands of an image; the last band may hold fewer rows than rowsPerBand.
struct Layout {
    size_t rowBytes;
    size_t bpp;
    int rowsPerBand;
    int bands;
};

// Filters and deflates band `index`: rows before it (up to a window's worth)
// are filtered too, to prime the dictionary exactly as a single stream
// would have it.
void encodeBand(const PngEncoder::Image& image, const Layout& layout, int index, Band& band)
{
    const size_t stride = layout.rowBytes + 1;
    const int y0 = index * layout.rowsPerBand;
    const int y1 = std::min(image.height, y0 + layout.rowsPerBand);
    // Rounded up to whole rows, and never more than exist above the band. With a stride of 4001
    // bytes, 9 rows (36009 bytes) cover the window.
    const int primeRows = int(std::min<size_t>(size_t(y0), (WindowBytes + stride - 1) / stride));
    const int first = y0 - primeRows;

    std::vector<unsigned char> filtered(size_t(y1 - first) * stride);
    std::vector<unsigned char> scratch(layout.rowBytes * FilterCount);
    std::vector<unsigned char> prev(layout.rowBytes, 0), cur(layout.rowBytes);
    // Filtering needs the unfiltered row above. For row 0 prev stays all zero, as the PNG format
    // defines.
    if (first > 0)
        image.row(first - 1, prev.data());
    for (int y = first; y < y1; ++y) {
        image.row(y, cur.data());
        filterRow(cur.data(), prev.data(), layout.rowBytes, layout.bpp, scratch.data(),
                  filtered.data() + size_t(y - first) * stride);
        std::swap(prev, cur);
    }

    const unsigned char* data = filtered.data() + size_t(primeRows) * stride;
    band.rawBytes = size_t(y1 - y0) * stride;
    band.adler = adler32_z(1, data, band.rawBytes);

    z_stream z{};
    // Negative window bits give raw deflate with no header or checksum, since encode() writes
    // those once for all the bands.
    if (deflateInit2(&z, PngEncoder::Level, Z_DEFLATED, -15, 8, Z_FILTERED) != Z_OK)
        throw std::bad_alloc();
    // Releases zlib's state on every way out, including a throw from the resizes below.
    struct End {
        z_stream* z;
        ~End() { deflateEnd(z); }
    } end{&z};
    if (primeRows > 0) {
        // Only the filtered bytes directly before the band are handed over, up to one window.
        const size_t prime = std::min(WindowBytes, size_t(primeRows) * stride);
        deflateSetDictionary(&z, data - prime, uInt(prime));
    }
    const bool last = y1 == image.height;
    band.deflated.resize(deflateBound(&z, uLong(band.rawBytes)) + 64);
    z.next_in = const_cast<Bytef*>(data);
    z.avail_in = uInt(band.rawBytes);
    size_t produced = 0;
    for (;;) {
        z.next_out = band.deflated.data() + produced;
        z.avail_out = uInt(band.deflated.size() - produced);
        // Only the last band finishes the stream. The sync flush ends the others on a byte
        // boundary without marking a final block, so the next band's bytes can follow directly.
        const int result = deflate(&z, last ? Z_FINISH : Z_SYNC_FLUSH);
        produced = band.deflated.size() - z.avail_out;
        // A flush is complete only when the input is used up and output room is left over. A full
        // buffer may mean zlib still holds bytes, so the buffer is doubled and the call repeated,
        // continuing at produced.
        if (result == Z_STREAM_END || (!last && result == Z_OK && z.avail_in == 0 && z.avail_out > 0))
            break;
        if (result != Z_OK && result != Z_BUF_ERROR)
            throw std::bad_alloc();
        band.deflated.resize(band.deflated.size() * 2);
    }
    band.deflated.resize(produced);
}

void putU32(QByteArray& out, quint32 v)
{
    const char bytes[4] = {char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
    out.append(bytes, 4);
}

// One chunk: length, type, the parts of its data in order, CRC.
void putChunk(QByteArray& out, const char* type, std::initializer_list<std::pair<const void*, size_t>> parts)
{
    size_t length = 0;
    for (const auto& part : parts)
        length += part.second;
    putU32(out, quint32(length));
    // The CRC covers the type and the data but not the length, so it starts here.
    const int crcFrom = out.size();
    out.append(type, 4);
    for (const auto& part : parts)
        out.append(static_cast<const char*>(part.first), int(part.second));
    putU32(out, quint32(crc32_z(0, reinterpret_cast<const Bytef*>(out.constData() + crcFrom),
                                size_t(out.size() - crcFrom))));
}

}  // namespace

QByteArray PngEncoder::encode(const Image& image, int threads)
{
    if (image.width <= 0 || image.height <= 0 || (image.depth != 8 && image.depth != 16) || !image.row)
        return QByteArray();
    const size_t channels = image.colour == Rgba ? 4 : 3;
    Layout layout;
    layout.bpp = channels * size_t(image.depth / 8);
    layout.rowBytes = size_t(image.width) * layout.bpp;
    // A 1000-pixel RGBA row at depth 8 takes 4001 bytes with its filter byte, giving 262 rows per
    // band and 12 bands for 3000 rows. A row longer than BandBytes gets a band to itself.
    layout.rowsPerBand = int(std::max<size_t>(1, BandBytes / (layout.rowBytes + 1)));
    layout.bands = int((size_t(image.height) + size_t(layout.rowsPerBand) - 1) / size_t(layout.rowsPerBand));

    std::vector<Band> bands(size_t(layout.bands));
    std::atomic<int> next{0};
    std::exception_ptr failure;
    std::atomic<bool> failed{false};
    std::atomic<int> rowsDone{0};
    auto work = [&](bool caller) {
        try {
            for (int i = next++; i < layout.bands && !failed; i = next++) {
                encodeBand(image, layout, i, bands[size_t(i)]);
                const int rows = std::min(layout.rowsPerBand, image.height - i * layout.rowsPerBand);
                // The atomic addition returns the total including rows finished by other threads,
                // so the caller's reports cover their work too.
                const int done = rowsDone += rows;
                if (caller && image.progress)
                    image.progress(done);
            }
        } catch (...) {
            // Only the thread that first sets the flag stores its exception; failure is read after
            // the joins, so it needs no lock.
            if (!failed.exchange(true))
                failure = std::current_exception();
        }
    };
    int count = threads > 0 ? threads : int(std::max(1u, std::thread::hardware_concurrency()));
    count = std::min(count, layout.bands);
    std::vector<std::thread> workers;
    // Starts at 1 because the calling thread is itself one of the workers, and the one that
    // reports progress.
    for (int i = 1; i < count; ++i)
        workers.emplace_back(work, false);
    work(true);
    for (std::thread& worker : workers)
        worker.join();
    if (failure)
        std::rethrow_exception(failure);
    if (image.progress)
        image.progress(image.height);

    // Each chunk adds 12 bytes for length, type and CRC. The 64 covers the signature, IHDR, the
    // zlib header and checksum, and IEND.
    size_t total = 64;
    for (const Band& band : bands)
        total += band.deflated.size() + 12;
    for (const Chunk& chunk : image.chunks)
        total += size_t(chunk.data.size()) + 12;
    QByteArray out;
    out.reserve(int(std::min<size_t>(total, 0x7fffffff)));
    out.append("\x89PNG\r\n\x1a\n", 8);
    unsigned char header[13];
    for (int i = 0; i < 4; ++i) {
        header[i] = static_cast<unsigned char>(quint32(image.width) >> (24 - 8 * i));
        header[4 + i] = static_cast<unsigned char>(quint32(image.height) >> (24 - 8 * i));
    }
    header[8] = static_cast<unsigned char>(image.depth);
    header[9] = static_cast<unsigned char>(image.colour);
    header[10] = header[11] = header[12] = 0;  // deflate, adaptive filters, not interlaced
    putChunk(out, "IHDR", {{header, 13}});
    for (const Chunk& chunk : image.chunks)
        putChunk(out, chunk.type.constData(), {{chunk.data.constData(), size_t(chunk.data.size())}});

    // The zlib header (deflate, 32 KB window, a fast level) opens the first
    // IDAT; the combined checksum closes the last.
    static const unsigned char zlibHeader[2] = {0x78, 0x5e};
    uLong adler = 1;
    for (size_t i = 0; i < bands.size(); ++i) {
        const Band& band = bands[i];
        // Combining depends on order, so the bands are taken from first to last, each with its own
        // uncompressed length.
        adler = adler32_combine(adler, band.adler, z_off_t(band.rawBytes));
        const bool first = i == 0, last = i + 1 == bands.size();
        const unsigned char trailer[4] = {static_cast<unsigned char>(adler >> 24),
                                          static_cast<unsigned char>(adler >> 16),
                                          static_cast<unsigned char>(adler >> 8), static_cast<unsigned char>(adler)};
        // Parts of length 0 add nothing, so a middle band's chunk holds deflated bytes alone,
        // while a single band carries both the header and the checksum.
        putChunk(out, "IDAT",
                 {{zlibHeader, first ? 2u : 0u},
                  {band.deflated.data(), band.deflated.size()},
                  {trailer, last ? 4u : 0u}});
    }
    putChunk(out, "IEND", {});
    return out;
}
