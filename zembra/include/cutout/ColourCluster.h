// Colour clusters of the matting palettes: statistics, the principal-axis
// split and the queries of the per-pixel estimate. Statistics are held in
// double precision; colours keep the component type of the image.
#ifndef ZEMBRA_CUTOUT_COLOURCLUSTER_H
#define ZEMBRA_CUTOUT_COLOURCLUSTER_H

#include "utility/Colour.h"

#include <cstddef>
#include <vector>

namespace ostrel {
namespace matting {

// The type bundle of the matting types: single and double precision reals
// and the pixel component type.
template <class C>
struct cbbTypes {
    typedef float Real;
    typedef double Precise;
    typedef C Component;
};
typedef cbbTypes<unsigned char> cbbTypes8;
typedef cbbTypes<unsigned short> cbbTypes16;

struct RealColour {
    double c[3];
};

// Largest real root of x³ + a·x² + b·x + c, in closed form.
double largestCubicRoot(double a, double b, double c);

// Entries of the adjugate of a symmetric 3x3 matrix, both stored as
// (00, 11, 22, 01, 12, 20); returns the determinant.
double symmetricAdjugate(const double s[6], double adj[6]);

template <class Types>
class ColourCluster {
public:
    typedef typename Types::Component Component;
    typedef utility::Vec<Component, 3> Colour;

    // The colour type's copy is not noexcept, which would make a palette
    // copy every cluster's members when it grows; moving cannot throw.
    ColourCluster() = default;
    ColourCluster(const ColourCluster&) = default;
    ColourCluster(ColourCluster&&) noexcept = default;
    ColourCluster& operator=(const ColourCluster&) = default;
    ColourCluster& operator=(ColourCluster&&) noexcept = default;

    double moments[6] = {0, 0, 0, 0, 0, 0};  // c0c0, c1c1, c2c2, c0c1, c1c2, c2c0
    double sums[3] = {0, 0, 0};
    std::vector<Colour> members;
    double eigenvalue = 0.0;
    double axis[3] = {0, 0, 0};  // principal axis, not normalised
    // How far eigenvalue and each component of axis may lie from what
    // computePrincipalAxis gives: zero once that has worked them out, more
    // after estimatePrincipalAxis.
    double eigenvalueSlack = 0.0;
    double axisSlack[3] = {0, 0, 0};

    std::size_t size() const { return members.size(); }

    void computeStatistics();
    // Sums and second moments alone, for clusters that are never split.
    void computeMoments();
    void computePrincipalAxis();
    // The axis and eigenvalue by a faster iteration, with their slacks. A
    // decision the slacks leave open (which cluster is largest, or on which
    // side of a split a member falls) is taken after computePrincipalAxis,
    // so every decision is the one the closed form makes.
    void estimatePrincipalAxis();
    bool exactAxis() const { return eigenvalueSlack == 0.0; }
    // No axis: all zero, as a cluster never split has.
    void clearAxis() {
        eigenvalue = eigenvalueSlack = 0.0;
        for (int k = 0; k < 3; ++k) axis[k] = axisSlack[k] = 0.0;
    }
    RealColour clusterMean() const;
    void scatterMatrix(double s[6]) const;
    void appendMembers(const std::vector<Colour>& colours) {
        members.insert(members.end(), colours.begin(), colours.end());
    }
    // The part of the members beyond the mean along the axis, taken out when
    // the two parts' means lie more than `threshold` apart; else empty.
    ColourCluster splitCluster(double threshold);
    // splitCluster without working out either part's axis and eigenvalue
    // (the kept part keeps its old ones, the other has none).
    ColourCluster splitWithoutAxes(double threshold);
    // Replaces the members by the truncated means of at most `limit`
    // sub-clusters, with their sums and moments. A refined cluster is not
    // split again: the axis and eigenvalue of the means are not worked out
    // (left zero).
    void refineCluster(int limit, double threshold);
    Colour representativeColour() const;
    double clusterAffinity(const RealColour& x) const;

    // The query values of a finished cluster, computed once (the palettes
    // are read-only afterwards): representative colour, mean, inverse
    // scatter and each member's affinity.
    void freeze();
    const Colour& representative() const { return representative_; }
    double memberAffinity(std::size_t i) const { return affinities_[i]; }

private:
    // d·G·d with the inverse scatter G (zero when the scatter is singular).
    double affinityOf(const RealColour& mean, const double g[6], const RealColour& x) const;
    bool inverseScatter(double g[6]) const;

    Colour representative_;
    std::vector<double> affinities_;
};

template <class Types>
using ColourPalette = std::vector<ColourCluster<Types>>;

// Index of the cluster with the strictly largest eigenvalue (the first of
// equals), -1 when none has a comparable eigenvalue.
template <class Types>
int largestEigenCluster(const ColourPalette<Types>& palette);

template <class Types>
void clusterPalette(ColourPalette<Types>& palette, int limit, double threshold);

template <class Types>
void refinePalette(ColourPalette<Types>& palette, int limit, double threshold);

template <class Types>
void preparePalette(ColourPalette<Types>& palette, double threshold);

template <class Types>
std::vector<typename ColourCluster<Types>::Colour> gatherMembers(const ColourPalette<Types>& palette);

template <class Types>
std::size_t paletteMemberCount(const ColourPalette<Types>& palette) {
    std::size_t n = 0;
    for (const ColourCluster<Types>& c : palette) n += c.size();
    return n;
}

}  // namespace matting
}  // namespace ostrel

#endif
