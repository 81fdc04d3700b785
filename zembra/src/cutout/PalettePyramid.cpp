#include "cutout/PalettePyramid.h"

#include "utility/RowBands.h"

#include <algorithm>
#include <cstring>

namespace ostrel {
namespace matting {

using utility::PixelBox;
using utility::ProgressRange;

PixelBits::PixelBits(const blitz::Array<unsigned char, 2>& bytes, int threads) : domain_(PixelBox::domainOf(bytes)) {
    if (domain_.isEmpty()) return;
    words_ = std::size_t((domain_.cols() + 63) / 64);
    bits_.assign(words_ * std::size_t(domain_.rows()), 0);
    utility::forRowBands(domain_, threads, utility::ProgressRange(), 0.0f, 1.0f, [&](int, int first, int last) {
        for (int i = first; i <= last; ++i) {
            std::uint64_t* out = bits_.data() + std::size_t(i - domain_.lower[0]) * words_;
            const unsigned char* in = &bytes(i, domain_.lower[1]);
            const std::ptrdiff_t step = bytes.stride(1);
            for (int x = 0; x < domain_.cols(); ++x)
                if (in[std::ptrdiff_t(x) * step]) out[x >> 6] |= std::uint64_t(1) << (x & 63);
        }
    });
}

SelectorMap::SelectorMap(const SampleSelector& selector, const PixelBox& d)
    : domain(d), zero_(selector.status->dataZero()), bit_(selector.statusBit), leftOut_(selector.leftOut) {
    const blitz::Array<unsigned char, 2>& s = *selector.status;
    if (d.isEmpty()) return;
    rows_.resize(std::size_t(d.rows()));
    columns_.resize(std::size_t(d.cols()));
    // As selects maps them, one row and one column at a time.
    for (int i = d.lower[0]; i <= d.upper[0]; ++i) {
        const int r = utility::truncateTo<int>(float(i) * selector.rowFactor);
        rows_[std::size_t(i - d.lower[0])] =
            r < s.lbound(0) || r > s.ubound(0) ? outside : std::ptrdiff_t(r) * s.stride(0);
    }
    for (int j = d.lower[1]; j <= d.upper[1]; ++j) {
        const int c = utility::truncateTo<int>(float(j) * selector.columnFactor);
        columns_[std::size_t(j - d.lower[1])] =
            c < s.lbound(1) || c > s.ubound(1) ? outside : std::ptrdiff_t(c) * s.stride(1);
    }
}

namespace {

PixelBox halvedBox(const PixelBox& b) {
    return PixelBox(b.lower[0] / 2, b.lower[1] / 2, b.upper[0] / 2, b.upper[1] / 2);
}

// The clusters of one row of cells, gathered on one worker thread; member
// indices count from the row's first member.
template <class Types>
struct RowChunk {
    typedef typename PaletteLevel<Types>::Cluster Cluster;
    std::vector<std::uint32_t> cellClusters;  // per cell of the row
    std::vector<Cluster> clusters;
    std::vector<typename ColourCluster<Types>::Colour> members;
    std::vector<double> affinities;

    // Appends one cell's frozen palette; clusters without members are left
    // out (they take part in no pair).
    void addCell(const ColourPalette<Types>& palette) {
        std::uint32_t n = 0;
        for (const ColourCluster<Types>& c : palette) {
            if (c.size() == 0) continue;
            clusters.push_back(Cluster{c.representative(), std::uint32_t(members.size()), std::uint32_t(c.size())});
            members.insert(members.end(), c.members.begin(), c.members.end());
            for (std::size_t a = 0; a < c.size(); ++a) affinities.push_back(c.memberAffinity(a));
            ++n;
        }
        cellClusters.push_back(n);
    }
};

// body(band, first row, last row) over the rows of `domain`: in row bands on
// `threads` threads, or at once on the calling thread when there is one
// band, or when `light` and the rows hold so few cells that starting the
// threads would take longer than the work.
template <class Body>
void overRows(const PixelBox& domain, int threads, const Body& body, int bandRows = 64, bool light = true) {
    if (domain.isEmpty()) return;
    if (domain.rows() <= bandRows || (light && domain.area() < 4096)) {
        body(0, domain.lower[0], domain.upper[0]);
        return;
    }
    utility::forRowBands(domain, threads, ProgressRange(), 0.0f, 1.0f, body, bandRows);
}

// rowOf(ci) gives, for row ci of cells, cell(cj, palette), which fills the
// palette of cell (ci, cj) (empty for a cell without samples); rows of cells
// spread over `threads` threads, then laid end to end in row order.
template <class Types, class RowOf>
PaletteLevel<Types> buildLevel(const PixelBox& domain, int threads, const RowOf& rowOf) {
    PaletteLevel<Types> level;
    level.domain = domain;
    if (domain.isEmpty()) {
        level.cellStart.assign(1, 0);
        return level;
    }
    // A few cell rows per item: samples gather in parts of the image, and
    // upper levels have few rows, so large bands would leave threads idle.
    const int bandRows = 2;
    std::vector<RowChunk<Types>> rows(std::size_t(domain.rows()));
    overRows(domain, threads, [&](int, int r0, int r1) {
        ColourPalette<Types> palette;
        for (int ci = r0; ci <= r1; ++ci) {
            RowChunk<Types>& row = rows[std::size_t(ci - domain.lower[0])];
            const auto cell = rowOf(ci);
            for (int cj = domain.lower[1]; cj <= domain.upper[1]; ++cj) {
                palette.clear();
                cell(cj, palette);
                row.addCell(palette);
            }
        }
    }, bandRows, false);
    std::vector<std::uint32_t> clusterAt(rows.size() + 1, 0), memberAt(rows.size() + 1, 0);
    for (std::size_t r = 0; r < rows.size(); ++r) {
        clusterAt[r + 1] = clusterAt[r] + std::uint32_t(rows[r].clusters.size());
        memberAt[r + 1] = memberAt[r] + std::uint32_t(rows[r].members.size());
    }
    const std::size_t cols = std::size_t(domain.cols());
    level.cellStart.resize(rows.size() * cols + 1);
    level.cellStart.back() = clusterAt.back();
    level.clusters.resize(clusterAt.back());
    level.members.resize(memberAt.back());
    level.affinities.resize(memberAt.back());
    auto copyRows = [&](int, int r0, int r1) {
        for (int ci = r0; ci <= r1; ++ci) {
            const std::size_t r = std::size_t(ci - domain.lower[0]);
            RowChunk<Types>& row = rows[r];
            std::uint32_t next = clusterAt[r];
            for (std::size_t k = 0; k < cols; ++k) {
                level.cellStart[r * cols + k] = next;
                next += row.cellClusters[k];
            }
            for (std::size_t k = 0; k < row.clusters.size(); ++k) {
                typename PaletteLevel<Types>::Cluster c = row.clusters[k];
                c.first += memberAt[r];
                level.clusters[clusterAt[r] + k] = c;
            }
            std::copy(row.members.begin(), row.members.end(), level.members.begin() + memberAt[r]);
            std::copy(row.affinities.begin(), row.affinities.end(), level.affinities.begin() + memberAt[r]);
            row = RowChunk<Types>();
        }
    };
    // A level of a few megabytes is copied sooner here than a pool starts.
    if (memberAt.back() < (1u << 18))
        copyRows(0, domain.lower[0], domain.upper[0]);
    else
        overRows(domain, threads, copyRows, bandRows);
    return level;
}

}  // namespace

// A cell gathers its pixels (or the members of the cells below) in the same
// row-major order as a scan of the whole level would.
namespace {

// The image rows of a row ci of level 0's cells that hold samples, found
// once for the row: what each of its cells samples, in scan order.
struct BaseRow {
    int rows = 0;
    int at[2] = {0, 0};
    SelectorMap::Row row[2];
    int left, right;  // the image's columns
    BaseRow(const SelectorMap& map, int ci) : left(map.domain.lower[1]), right(map.domain.upper[1]) {
        const PixelBox& domain = map.domain;
        for (int i = std::max(2 * ci, domain.lower[0]); i <= std::min(2 * ci + 1, domain.upper[0]); ++i) {
            const SelectorMap::Row r = map.row(i);
            if (!r) continue;
            at[rows] = i;
            row[rows++] = r;
        }
    }
    // The sampled colours of cell cj, written to out[0 .. 3]; returns how
    // many.
    template <class Types>
    int members(const PyramidImage<Types>& image, int cj, typename ColourCluster<Types>::Colour* out) const {
        int n = 0;
        const int j0 = std::max(2 * cj, left), j1 = std::min(2 * cj + 1, right);
        for (int k = 0; k < rows; ++k)
            for (int j = j0; j <= j1; ++j) {
                if (!row[k].selects(j)) continue;
                const utility::Colour<typename Types::Component>& p = image(at[k], j);
                out[n++] = typename ColourCluster<Types>::Colour(p[0], p[1], p[2]);
            }
        return n;
    }
    // How many pixels of cell cj are sampled.
    int count(int cj) const {
        int n = 0;
        const int j0 = std::max(2 * cj, left), j1 = std::min(2 * cj + 1, right);
        for (int k = 0; k < rows; ++k)
            for (int j = j0; j <= j1; ++j) n += int(row[k].selects(j));
        return n;
    }
};

// keep(ci, cj): whether the cell is built; the others stay empty. Each
// cell is one cluster, so the cells' samples are counted first and every
// row of cells is written in place. prepare(first, last) runs for each band
// of cell rows before its cells are counted, on the band's thread; keep
// reads only the rows prepared.
template <class Types, class Keep, class Prepare>
PaletteLevel<Types> baseLevel(const PyramidImage<Types>& image, const SampleSelector& selector, int threads,
                              const Keep& keep, const Prepare& prepare) {
    PaletteLevel<Types> level;
    const PixelBox imageDomain = PixelBox::domainOf(image);
    const PixelBox domain = imageDomain.isEmpty() ? PixelBox::empty() : halvedBox(imageDomain);
    level.domain = domain;
    if (domain.isEmpty()) {
        level.cellStart.assign(1, 0);
        return level;
    }
    const SelectorMap map(selector, imageDomain);
    const std::size_t rows = std::size_t(domain.rows()), cols = std::size_t(domain.cols());
    // Per row of cells: its clusters and members, then where they begin.
    std::vector<std::uint32_t> clusterAt(rows + 1, 0), memberAt(rows + 1, 0);
    const int bandRows = 4;
    overRows(domain, threads, [&](int, int r0, int r1) {
        prepare(r0, r1);
        for (int ci = r0; ci <= r1; ++ci) {
            std::uint32_t clusters = 0, members = 0;
            const BaseRow below(map, ci);
            for (int cj = domain.lower[1]; cj <= domain.upper[1]; ++cj) {
                if (!keep(ci, cj)) continue;
                const int n = below.count(cj);
                clusters += std::uint32_t(n > 0);
                members += std::uint32_t(n);
            }
            clusterAt[std::size_t(ci - domain.lower[0]) + 1] = clusters;
            memberAt[std::size_t(ci - domain.lower[0]) + 1] = members;
        }
    }, bandRows);
    for (std::size_t r = 0; r < rows; ++r) {
        clusterAt[r + 1] += clusterAt[r];
        memberAt[r + 1] += memberAt[r];
    }
    level.cellStart.resize(rows * cols + 1);
    level.cellStart.back() = clusterAt.back();
    level.clusters.resize(clusterAt.back());
    level.members.resize(memberAt.back());
    level.affinities.resize(memberAt.back());
    overRows(domain, threads, [&](int, int r0, int r1) {
        // Level 0 is never clustered: its one cluster needs the sums and
        // moments of the queries, not the principal axis of a split.
        ColourCluster<Types> cell;
        cell.members.reserve(4);
        typename ColourCluster<Types>::Colour gathered[4];
        for (int ci = r0; ci <= r1; ++ci) {
            const std::size_t r = std::size_t(ci - domain.lower[0]);
            std::uint32_t cluster = clusterAt[r], member = memberAt[r];
            std::size_t k = r * cols;
            const BaseRow below(map, ci);
            for (int cj = domain.lower[1]; cj <= domain.upper[1]; ++cj, ++k) {
                level.cellStart[k] = cluster;
                if (!keep(ci, cj)) continue;
                const int got = below.members<Types>(image, cj, gathered);
                if (got == 0) continue;
                cell.members.assign(gathered, gathered + got);
                cell.computeMoments();
                cell.freeze();
                const std::uint32_t n = std::uint32_t(cell.size());
                level.clusters[cluster++] = typename PaletteLevel<Types>::Cluster{cell.representative(), member, n};
                for (std::uint32_t a = 0; a < n; ++a) {
                    level.members[member + a] = cell.members[a];
                    level.affinities[member + a] = cell.memberAffinity(a);
                }
                member += n;
            }
        }
    }, bandRows);
    return level;
}

// The clustering of a coarser cell's gathered members.
template <class Types>
void clusterCell(ColourPalette<Types>& palette, double t) {
    if (palette.empty()) return;
    if (!palette[0].members.empty()) {
        palette[0].computeMoments();
        palette[0].estimatePrincipalAxis();
    }
    preparePalette<Types>(palette, t);
    for (ColourCluster<Types>& c : palette) c.freeze();
}

}  // namespace

template <class Types>
PaletteLevel<Types> buildBaseLevel(const PyramidImage<Types>& image, const SampleSelector& selector, int threads) {
    return baseLevel<Types>(image, selector, threads, [](int, int) { return true; }, [](int, int) {});
}

template <class Types>
PaletteLevel<Types> buildCoarserLevel(const PaletteLevel<Types>& level, double t, int threads) {
    const PixelBox d = level.domain;
    // Clustering a few tens of thousands of members takes a few
    // milliseconds; more threads would take longer to start than they save.
    const int workers = level.members.size() < (1u << 16) ? std::min(threads, 4) : threads;
    return buildLevel<Types>(halvedBox(d), workers, [&](int pi) {
        return [&, pi](int pj, ColourPalette<Types>& palette) {
            // The four cells' member ranges, counted first to gather them in one
            // allocation.
            std::uint32_t from[4], to[4];
            int cells = 0;
            std::size_t total = 0;
            for (int i = std::max(2 * pi, d.lower[0]); i <= std::min(2 * pi + 1, d.upper[0]); ++i)
                for (int j = std::max(2 * pj, d.lower[1]); j <= std::min(2 * pj + 1, d.upper[1]); ++j) {
                    const std::size_t k =
                        std::size_t(i - d.lower[0]) * std::size_t(d.cols()) + std::size_t(j - d.lower[1]);
                    const std::uint32_t c0 = level.cellStart[k], c1 = level.cellStart[k + 1];
                    if (c0 == c1) continue;
                    from[cells] = level.clusters[c0].first;
                    to[cells] = level.clusters[c1 - 1].first + level.clusters[c1 - 1].count;
                    total += to[cells] - from[cells];
                    ++cells;
                }
            if (cells > 0) {
                palette.resize(1);
                palette[0].members.reserve(total);
                for (int k = 0; k < cells; ++k)
                    palette[0].members.insert(palette[0].members.end(), level.members.begin() + from[k],
                                              level.members.begin() + to[k]);
            }
            clusterCell<Types>(palette, t);
        };
    });
}

namespace {

// Level 1 as buildCoarserLevel makes it from a whole level 0 with the
// domain `base`, its members gathered from the image in the same order, so
// that level 0 need not hold the cells no read pixel reaches.
template <class Types>
PaletteLevel<Types> levelOneFromImage(const PyramidImage<Types>& image, const SampleSelector& selector,
                                      const PixelBox& base, double t, int threads) {
    const PixelBox d = base;
    const SelectorMap map(selector, PixelBox::domainOf(image));
    // A row of cells finds the image rows of its two rows of level 0's
    // cells once, and each cell gathers theirs in the same order.
    return buildLevel<Types>(halvedBox(d), threads, [&](int pi) {
        const int first = std::max(2 * pi, d.lower[0]), rows = std::min(2 * pi + 1, d.upper[0]) - first + 1;
        const BaseRow below[2] = {BaseRow(map, first), BaseRow(map, first + 1)};
        return [&, below, rows](int pj, ColourPalette<Types>& palette) {
            typename ColourCluster<Types>::Colour gathered[16];
            int n = 0;
            for (int k = 0; k < rows; ++k)
                for (int j = std::max(2 * pj, d.lower[1]); j <= std::min(2 * pj + 1, d.upper[1]); ++j)
                    n += below[k].members<Types>(image, j, gathered + n);
            if (n > 0) {
                palette.resize(1);
                palette[0].members.assign(gathered, gathered + n);
            }
            clusterCell<Types>(palette, t);
        };
    });
}

}  // namespace

namespace {

// Which cells of a level hold a read pixel in their block, row by row over
// the level's domain.
struct CellsRead {
    PixelBox domain;
    utility::UninitVector<unsigned char> read;
    bool at(int i, int j) const {
        return read[std::size_t(i - domain.lower[0]) * std::size_t(domain.cols()) + std::size_t(j - domain.lower[1])] !=
               0;
    }
    void set(int i, int j) {
        if (domain.contains(i, j))
            read[std::size_t(i - domain.lower[0]) * std::size_t(domain.cols()) + std::size_t(j - domain.lower[1])] = 1;
    }
};

// Marks the cell rows i0 .. i1 of `out` whose block (the places p of `from`
// with p / 2 the cell) holds a place where isSet is true; clears them first.
template <class IsSet>
void markCellsRead(CellsRead& out, const PixelBox& from, const IsSet& isSet, int i0, int i1) {
    const PixelBox& domain = out.domain;
    const std::size_t cols = std::size_t(domain.cols());
    std::fill(out.read.begin() + std::ptrdiff_t(std::size_t(i0 - domain.lower[0]) * cols),
              out.read.begin() + std::ptrdiff_t(std::size_t(i1 + 1 - domain.lower[0]) * cols), 0);
    for (int i = i0; i <= i1; ++i)
        // r / 2 truncates: row -1 falls in cell row 0 with rows 0 and 1.
        for (int r = std::max(2 * i - 1, from.lower[0]); r <= std::min(2 * i + 1, from.upper[0]); ++r) {
            if (r / 2 != i) continue;
            for (int c = from.lower[1]; c <= from.upper[1]; ++c)
                if (isSet(r, c)) out.set(i, c / 2);
        }
}

// The cells of `domain` read as markCellsRead finds them: the cell rows in
// bands, each band writing its own rows, or all of them here when `light`.
template <class IsSet>
CellsRead halvedCellsRead(const PixelBox& domain, const PixelBox& from, int threads, bool light, const IsSet& isSet) {
    // Each band clears its own rows: the pages are first touched in parallel.
    CellsRead out{domain, utility::UninitVector<unsigned char>(std::size_t(domain.area()))};
    auto band = [&](int, int i0, int i1) { markCellsRead(out, from, isSet, i0, i1); };
    if (light && !domain.isEmpty())
        band(0, domain.lower[0], domain.upper[0]);
    else
        overRows(domain, threads, band);
    return out;
}

// A byte read per cell below: up to a million of those take less time than
// starting a pool.
CellsRead coarserCellsRead(const PixelBox& domain, const CellsRead& below, int threads) {
    return halvedCellsRead(domain, below.domain, threads, below.domain.area() < (1 << 20),
                           [&](int i, int j) { return below.at(i, j); });
}

// Empties the cells that no read pixel reaches, moving the clusters and
// members of the others down in place (their order stays).
template <class Types>
void keepCellsRead(PaletteLevel<Types>& level, const CellsRead& cells) {
    const std::size_t count = level.cellStart.size() - 1;
    std::uint32_t cluster = 0, member = 0;
    std::size_t k = 0;
    for (int i = level.domain.lower[0]; i <= level.domain.upper[0]; ++i)
        for (int j = level.domain.lower[1]; j <= level.domain.upper[1]; ++j, ++k) {
            const std::uint32_t c0 = level.cellStart[k], c1 = level.cellStart[k + 1];
            level.cellStart[k] = cluster;
            if (c0 == c1 || !cells.at(i, j)) continue;
            for (std::uint32_t c = c0; c < c1; ++c) {
                typename PaletteLevel<Types>::Cluster moved = level.clusters[c];
                for (std::uint32_t a = 0; a < moved.count; ++a) {
                    level.members[member + a] = level.members[moved.first + a];
                    level.affinities[member + a] = level.affinities[moved.first + a];
                }
                moved.first = member;
                member += moved.count;
                level.clusters[cluster++] = moved;
            }
        }
    level.cellStart[count] = cluster;
    level.clusters.resize(cluster);
    level.members.resize(member);
    level.affinities.resize(member);
    level.clusters.shrink_to_fit();
    level.members.shrink_to_fit();
    level.affinities.shrink_to_fit();
}

}  // namespace

template <class Types>
PalettePyramid<Types> buildPalettePyramid(const PyramidImage<Types>& image, const SampleSelector& selector, double t,
                                          int threads, ProgressRange range, const blitz::Array<unsigned char, 2>* read) {
    PalettePyramid<Types> pyramid;
    // Room for every level an int domain can have: growing would copy the
    // levels (their moves are not noexcept).
    pyramid.reserve(33);
    CellsRead cells;
    if (read) {
        const PixelBox domain = PixelBox::domainOf(image);
        // Cell (i, j) of level 0 holds the pixels (2i .. 2i+1, 2j .. 2j+1),
        // and the estimate finds it as (r / 2, c / 2), as markCellsRead
        // does. Each band of the count marks its rows first.
        cells.domain = domain.isEmpty() ? PixelBox::empty() : halvedBox(domain);
        cells.read = utility::UninitVector<unsigned char>(std::size_t(cells.domain.area()));
        const PixelBox pixels = PixelBox::domainOf(*read);
        pyramid.push_back(baseLevel<Types>(
            image, selector, threads, [&](int ci, int cj) { return cells.at(ci, cj); },
            [&](int i0, int i1) {
                markCellsRead(cells, pixels, [&](int r, int c) { return (*read)(r, c) != 0; }, i0, i1);
            }));
    } else {
        pyramid.push_back(buildBaseLevel<Types>(image, selector, threads));
    }
    float position = 0.5f, step = 0.25f;
    range.report(position);
    while (pyramid.back().domain.area() > 1) {
        // Level 0 holds only the read cells already; level 1 gathers all of
        // its samples from the image.
        PaletteLevel<Types> next = read && pyramid.size() == 1
                                       ? levelOneFromImage<Types>(image, selector, pyramid.back().domain, t, threads)
                                       : buildCoarserLevel<Types>(pyramid.back(), t, threads);
        if (read) {
            const int below = int(pyramid.size()) - 1;
            if (below > 0 && below < kFirstShiftedLevel) keepCellsRead(pyramid.back(), cells);
            cells = coarserCellsRead(next.domain, cells, threads);
        }
        pyramid.push_back(std::move(next));
        position += step;
        step *= 0.5f;
        range.report(position);
    }
    return pyramid;
}

template PaletteLevel<cbbTypes8> buildBaseLevel<cbbTypes8>(const PyramidImage<cbbTypes8>&, const SampleSelector&, int);
template PaletteLevel<cbbTypes8> buildCoarserLevel<cbbTypes8>(const PaletteLevel<cbbTypes8>&, double, int);
template PalettePyramid<cbbTypes8> buildPalettePyramid<cbbTypes8>(const PyramidImage<cbbTypes8>&,
                                                                  const SampleSelector&, double, int, ProgressRange,
                                                                  const blitz::Array<unsigned char, 2>*);
template PaletteLevel<cbbTypes16> buildBaseLevel<cbbTypes16>(const PyramidImage<cbbTypes16>&, const SampleSelector&,
                                                             int);
template PaletteLevel<cbbTypes16> buildCoarserLevel<cbbTypes16>(const PaletteLevel<cbbTypes16>&, double, int);
template PalettePyramid<cbbTypes16> buildPalettePyramid<cbbTypes16>(const PyramidImage<cbbTypes16>&,
                                                                    const SampleSelector&, double, int, ProgressRange,
                                                                  const blitz::Array<unsigned char, 2>*);

}  // namespace matting
}  // namespace ostrel
