#include "VariableBase.h"
#include "Variables.h"

#include <algorithm>
#include <stdexcept>

namespace zembra {

namespace {

const Variables& ownerOf(const VariableBase& v) {
    if (!v.owner()) throw std::logic_error("Variable read before it joined a set");
    return *v.owner();
}

// w·s is formed in single precision and only then widened to double.
double widthTimes(const Variables& set, float s) {
    return double(float(set.inFocusEdgeWidth().value()) * s);
}

long long colourBitsFor(const Variables& set, int stored) {
    const long long v = (long long)stored - set.edgeContrast().value() + 1;
    return std::min(8LL, std::max(0LL, v));
}

}  // namespace

// Caps of the computed values, beyond the largest the ranges give (724 and
// 362): the smoothing sizes the feature bands and windows, the spacing the
// cell windows whose sums must stay within 32 bits.
const int kMaxSmoothing = 1024;
const double kMaxSpacing = 512.0;

int VarSmoothing::value() const {
    const float s = stored_;
    if (!(s >= 1.0f)) return 0;  // NaN too
    const Variables& set = ownerOf(*this);
    const double t = set.textureFilter().value();
    const double v = std::ceil(widthTimes(set, s) * std::pow(2.0, t - 0.5)) - 1.0;
    return std::min(kMaxSmoothing, std::max(1, ostrel::utility::truncateTo<int>(v)));
}

std::string VarSmoothing::toString() const {
    const int v = value();
    if (v == 0) return "Off";
    return std::to_string((long long)v + 1);
}

float VarRfSpacing::value() const {
    const Variables& set = ownerOf(*this);
    const double t = set.textureFilter().value();
    const double v = std::ceil(widthTimes(set, stored_) * std::pow(2.0, t * 0.5));
    return float(std::min(kMaxSpacing, std::max(2.0, v)));
}

int VarColourBits::value() const { return int(colourBitsFor(ownerOf(*this), stored_)); }

int VarMaxColourBits::value() const { return int(colourBitsFor(ownerOf(*this), stored_)); }

}  // namespace zembra
