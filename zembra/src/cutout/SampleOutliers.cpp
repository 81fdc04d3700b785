#include "cutout/SampleOutliers.h"

#include "MedianOf25.h"
#include "utility/RowBands.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <vector>

namespace ostrel {
namespace matting {

using utility::PixelBox;
using utility::ProgressRange;

namespace {

constexpr int kReach = 2;  // the window is (2 kReach + 1) pixels square

// The lanes are read as wider integers in place (toFloats).
static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "lanes are widened as little-endian");

typedef unsigned char Bytes __attribute__((vector_size(16)));
typedef unsigned short Shorts __attribute__((vector_size(16)));
typedef float Floats __attribute__((vector_size(16)));
typedef int Ints __attribute__((vector_size(16)));

// One vector register of channel values.
template <class T>
struct LanesOf;
template <>
struct LanesOf<unsigned char> {
    typedef Bytes type;
};
template <>
struct LanesOf<unsigned short> {
    typedef Shorts type;
};

// The lanes of v as floats, four to a vector.
inline void toFloats(Shorts v, Floats* f) {
    const Shorts z{};
    const Shorts lo = __builtin_shufflevector(v, z, 0, 8, 1, 9, 2, 10, 3, 11);
    const Shorts hi = __builtin_shufflevector(v, z, 4, 12, 5, 13, 6, 14, 7, 15);
    f[0] = __builtin_convertvector((Ints)lo, Floats);
    f[1] = __builtin_convertvector((Ints)hi, Floats);
}
inline void toFloats(Bytes v, Floats* f) {
    const Bytes z{};
    const Bytes lo = __builtin_shufflevector(v, z, 0, 16, 1, 17, 2, 18, 3, 19, 4, 20, 5, 21, 6, 22, 7, 23);
    const Bytes hi = __builtin_shufflevector(v, z, 8, 24, 9, 25, 10, 26, 11, 27, 12, 28, 13, 29, 14, 30, 15, 31);
    toFloats((Shorts)lo, f);
    toFloats((Shorts)hi, f + 2);
}

template <class V, class T>
inline V load(const T* at) {
    V v;
    std::memcpy(&v, at, sizeof v);
    return v;
}

// The window's rows as planes along the row: whether each pixel is
// selected (all ones or 0) and its channels (0 where it is not), with
// kReach columns of nothing before and a vector and kReach after, so a
// window at any column reads planes alone. Five rows turn in a ring.
template <class T>
class WindowRows {
public:
    static constexpr int kLanes = int(16 / sizeof(T));

    WindowRows(const PixelBox& d, int first)
        : lower_(d.lower[1]), cols_(d.cols()), width_(std::ptrdiff_t(d.cols()) + 2 * kReach + kLanes),
          first_(first), values_(std::size_t(6 * 4) * std::size_t(width_), T(0)) {
        for (int& a : held_) a = first - 1;
    }

    // The planes of row a, built from `row` and the image row `pixels`
    // unless the ring holds them; a null row selects nothing.
    template <class C>
    const T* row(int a, const SelectorMap::Row& row, const utility::Colour<C>* pixels, std::ptrdiff_t step) {
        if (!row) return none();
        const int slot = (a - first_) % (2 * kReach + 1);
        T* planes = &values_[std::size_t(slot) * 4 * std::size_t(width_)];
        if (held_[slot] == a) return planes;
        held_[slot] = a;
        T* sel = planes + kReach;
        for (int x = 0; x < cols_; ++x) {
            const C* p = pixels[std::ptrdiff_t(lower_ + x) * step].data();
            const T s = row.selects(lower_ + x) ? T(~T(0)) : T(0);
            sel[x] = s;
            sel[x + width_] = T(p[0] & s);
            sel[x + 2 * width_] = T(p[1] & s);
            sel[x + 3 * width_] = T(p[2] & s);
        }
        return planes;
    }
    // A row outside the domain.
    const T* none() const { return &values_[std::size_t(5 * 4) * std::size_t(width_)]; }
    std::ptrdiff_t width() const { return width_; }

private:
    int lower_, cols_;
    std::ptrdiff_t width_;
    int first_;
    int held_[2 * kReach + 1];
    std::vector<T> values_;  // per slot, then the empty row: selection, channel 0, 1, 2
};

// The channels' medians of the windows at columns x .. x + lanes - 1 of
// the planes `rows` (the window's rows, top first). The window's places
// that select nothing take the largest and the smallest value by turns,
// the largest first: with n selected, floor((25 - n) / 2) lie below them
// all, so the median of the 25 is the selected value at place n / 2.
template <class V, class T>
inline void windowMedians(const T* const rows[2 * kReach + 1], std::ptrdiff_t width, std::ptrdiff_t x, V med[3]) {
    V high[25];
    V parity = V{};
#pragma GCC unroll 5
    for (int r = 0; r < 5; ++r)
#pragma GCC unroll 5
        for (int c = 0; c < 5; ++c) {
            const V out = ~load<V>(rows[r] + x + c);
            high[5 * r + c] = out & ~parity;
            parity ^= out;
        }
    for (int k = 0; k < 3; ++k) {
        V v[25];
#pragma GCC unroll 5
        for (int r = 0; r < 5; ++r)
#pragma GCC unroll 5
            for (int c = 0; c < 5; ++c)
                v[5 * r + c] = load<V>(rows[r] + (k + 1) * width + x + c) | high[5 * r + c];
        med[k] = medianOf25(v);
    }
}

// By lane, as bits, whether the selected colour X at `at` (the selection
// plane, then the channels `width` apart) lies farther than delta from the
// medians m and, with `towards`, on the side of it: a positive dot product
// of (X - m) with (towards - m). Each lane takes the float steps of the
// rule for one colour in their order, so it rounds as that does.
template <class T, class V>
inline std::uint32_t outliers(const T* at, std::ptrdiff_t width, const V m[3], float delta, const float* towards) {
    constexpr int G = int(sizeof(V) / sizeof(T)) / 4;  // vectors of floats
    Floats d2[G], dot[G], x[G], mk[G];
    for (int g = 0; g < G; ++g) d2[g] = dot[g] = Floats{};
#pragma GCC unroll 3
    for (int k = 0; k < 3; ++k) {
        toFloats(load<V>(at + (k + 1) * width), x);
        toFloats(m[k], mk);
#pragma GCC unroll 4
        for (int g = 0; g < G; ++g) {
            const Floats d = x[g] - mk[g];
            d2[g] += d * d;
            if (towards) dot[g] += d * (towards[k] - mk[g]);
        }
    }
    toFloats(load<V>(at), x);
    Ints bits{};
#pragma GCC unroll 4
    for (int g = 0; g < G; ++g) {
        Ints out = (d2[g] > delta * delta) & (x[g] != 0.0f);
        if (towards) out &= dot[g] > 0.0f;
        bits |= out & (Ints{1, 2, 4, 8} << (4 * g));
    }
    return std::uint32_t(bits[0] | bits[1] | bits[2] | bits[3]);
}

// The marks of rows r0 .. r1, a vector of windows at a time along each row.
template <class C>
void markRows(const blitz::Array<utility::Colour<C>, 2>& image, const SelectorMap& map, float delta,
              const float* towards, int r0, int r1, blitz::Array<unsigned char, 2>& marks) {
    typedef C T;
    typedef typename LanesOf<T>::type V;
    constexpr int L = WindowRows<T>::kLanes;
    const PixelBox& d = map.domain;
    WindowRows<T> planes(d, r0 - kReach);
    const std::ptrdiff_t step = image.stride(1), width = planes.width();
    auto rowAt = [&](int a) {
        if (a < d.lower[0] || a > d.upper[0]) return planes.none();
        return planes.row(a, map.row(a), image.dataZero() + std::ptrdiff_t(a) * image.stride(0), step);
    };
    for (int i = r0; i <= r1; ++i) {
        if (!map.row(i)) continue;
        const T* rows[2 * kReach + 1];
        for (int a = 0; a <= 2 * kReach; ++a) rows[a] = rowAt(i - kReach + a);
        const T* here = rows[kReach] + kReach;
        for (int x = 0; x < d.cols(); x += L) {
            // Only where the row holds a sample.
            std::uint64_t any[2];
            std::memcpy(any, here + x, sizeof any);
            if ((any[0] | any[1]) == 0) continue;
            V med[3];
            windowMedians(rows, width, x, med);
            std::uint32_t out = outliers(here + x, width, med, delta, towards);
            while (out) {
                marks(i, d.lower[1] + x + __builtin_ctz(out)) = 1;
                out &= out - 1;
            }
        }
    }
}

}  // namespace

template <class C>
void markSampleOutliers(const blitz::Array<utility::Colour<C>, 2>& image, const SampleSelector& side, float delta,
                        const float* towards, int threads, blitz::Array<unsigned char, 2>& marks) {
    const PixelBox domain = PixelBox::domainOf(image);
    if (domain.isEmpty()) return;
    const SelectorMap map(side, domain);
    // Each band writes only marks of its own rows.
    utility::forRowBands(domain, threads, ProgressRange(), 0.0f, 1.0f, [&](int, int r0, int r1) {
        markRows(image, map, delta, towards, r0, r1, marks);
    }, 32);
}

template <class C>
bool sampleMean(const blitz::Array<utility::Colour<C>, 2>& image, const SampleSelector& selector, int threads,
                float mean[3]) {
    const PixelBox domain = PixelBox::domainOf(image);
    if (domain.isEmpty()) return false;
    const SelectorMap map(selector, domain);
    const int bandRows = 64;
    const std::size_t bands = std::size_t((domain.rows() + bandRows - 1) / bandRows);
    // Whole sums per band, added in band order: the same at any thread count.
    std::vector<std::array<std::uint64_t, 4>> sums(bands, std::array<std::uint64_t, 4>{});
    utility::forRowBands(domain, threads, ProgressRange(), 0.0f, 1.0f, [&](int band, int r0, int r1) {
        std::array<std::uint64_t, 4>& s = sums[std::size_t(band)];
        for (int i = r0; i <= r1; ++i) {
            const SelectorMap::Row row = map.row(i);
            if (!row) continue;
            for (int j = domain.lower[1]; j <= domain.upper[1]; ++j) {
                if (!row.selects(j)) continue;
                const utility::Colour<C>& p = image(i, j);
                for (int k = 0; k < 3; ++k) s[std::size_t(k)] += p[k];
                ++s[3];
            }
        }
    }, bandRows);
    std::array<std::uint64_t, 4> total{};
    for (const auto& s : sums)
        for (std::size_t k = 0; k < 4; ++k) total[k] += s[k];
    if (total[3] == 0) return false;
    for (int k = 0; k < 3; ++k) mean[k] = float(double(total[std::size_t(k)]) / double(total[3]));
    return true;
}

template void markSampleOutliers<unsigned char>(const blitz::Array<utility::Colour<unsigned char>, 2>&,
                                                const SampleSelector&, float, const float*, int,
                                                blitz::Array<unsigned char, 2>&);
template void markSampleOutliers<unsigned short>(const blitz::Array<utility::Colour<unsigned short>, 2>&,
                                                 const SampleSelector&, float, const float*, int,
                                                 blitz::Array<unsigned char, 2>&);
template bool sampleMean<unsigned char>(const blitz::Array<utility::Colour<unsigned char>, 2>&,
                                        const SampleSelector&, int, float*);
template bool sampleMean<unsigned short>(const blitz::Array<utility::Colour<unsigned short>, 2>&,
                                         const SampleSelector&, int, float*);

}  // namespace matting
}  // namespace ostrel
