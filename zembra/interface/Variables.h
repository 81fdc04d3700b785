// The named variable set of one session: the typed variables, the table of
// ZeVariable records the caller reads, and the committed positions that let
// a failed analysis put the values back.
//
// Threading: only the thread that calls the engine's entries touches a set.
// Ownership: the set owns its variables, names, texts and table. Record
// addresses (table()) stay fixed for the set's life; a record's name stays
// valid as long as the set, its text until the texts are next published.
#ifndef ZEMBRA_VARIABLES_H
#define ZEMBRA_VARIABLES_H

#include "zembra.h"
#include "VariableBase.h"

#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace zembra {

class Variables {
public:
    // Raised by the name lookups for a name that is not published; names
    // match exactly, case included.
    class VariableNotFound : public std::out_of_range {
    public:
        explicit VariableNotFound(const std::string& name)
            : std::out_of_range("Unknown variable: " + name), name_(name) {}
        const std::string& name() const { return name_; }

    private:
        std::string name_;
    };

    // Builds the 22 variables with the defaults of a 1024-pixel side, all
    // committed, their positions and texts published.
    Variables();
    Variables(const Variables&) = delete;
    Variables& operator=(const Variables&) = delete;

    // Defaults for an image whose larger side is L pixels (not committed).
    void reset(int L);
    // Record positions := clamped normalised values.
    void publishNormalised();
    // Record texts := value texts, with "*" on variables changed since the
    // last commit.
    void publishTexts();
    void commitAll();
    // Back to the values of the last commitAll.
    void revert();

    // The published table, in registration order.
    ZeVariable* table() { return table_.data(); }
    const ZeVariable* table() const { return table_.data(); }
    int count() const { return int(entries_.size()); }

    // Index of the published variable of that name; throws VariableNotFound.
    int indexOf(const std::string& name) const;
    // Throws std::out_of_range for an index outside 0..count() - 1.
    VariableBase& at(int index);
    const VariableBase& at(int index) const;
    VariableBase& find(const std::string& name) { return at(indexOf(name)); }

    // Record i's position, clamped to [0, 1] (NaN gives 0); the variable is
    // left alone. Publishing overwrites it with the stored value's position.
    void setPosition(int index, float x);
    // Position clamped to [0, 1] (NaN gives 0) put into record i and into
    // the variable.
    void setNormalisedClamped(int index, float x);
    // What ZeSetVariable stores: the variable extrapolates beyond its range
    // (NaN counts as 0); record i gets the clamped position.
    void setNormalisedAt(int index, float x);

    // The analysis parameters as ZeSetAnalysisParameters stores them.
    // Positions are not republished. The tolerance and the contrast are
    // taken as given: any tolerance gives a usable imageTol (at most 1 turns
    // region merging off), and the contrast only lowers the colour bits,
    // which stay in 0..8. The edge width and the texture are clamped to
    // their ranges: both scale the cell spacing and the texture smoothing,
    // a width of 0 leaves no edge scale, and far beyond the ranges the
    // integer arithmetic of the analysis overflows.
    // What ZeSetVariable leaves after setNormalisedAt: every value the
    // analysis's arithmetic or memory cannot take is held at a bound, and
    // the record shows what the analysis will use. The edge width (1..32)
    // and the texture (0..2) as for the analysis parameters; the overlap
    // 0..7 (negative windows, and cell sums past 32 bits with the widest
    // spacing); imageTol at most 65536 (its logarithm sets flood levels of
    // 255 at most). The computed #resolution and #texture are capped in
    // their own values. The rest are read only as floats compared or clamped
    // where they are used, or not read by the analysis at all.
    void holdForAnalysis();
    void setTolerance(float tolerance);  // imageTol at position 1 - tolerance
    void setEdgeWidth(unsigned width);   // 1..32
    void setContrast(int contrast);
    void setTexture(int texture);        // 0..2

    VarLogScale<float, float>& imageTol() { return imageTol_; }
    VarLogScale<int, float>& inFocusEdgeWidth() { return inFocusEdgeWidth_; }
    VarWords& edgeContrast() { return edgeContrast_; }
    VarWords& textureFilter() { return textureFilter_; }
    VarWords& interpolation() { return interpolation_; }
    VarRfSpacing& resolution() { return resolution_; }  // "#resolution"
    VarSmoothing& texture() { return texture_; }         // "#texture"
    VarColourBits& colourBits() { return colourBits_; }  // "#colourBits"
    VarMaxColourBits& maxBits() { return maxBits_; }     // "#maxBits"
    VarLogScale<float, float>& featureTol() { return featureTol_; }
    VarScaled<float, float>& focus() { return focus_; }
    VarScaled<int, int>& overlap() { return overlap_; }
    VarScaled<float, float>& tPercent() { return tPercent_; }  // "t%"
    VarScaled<int, int>& bSmooth() { return bSmooth_; }
    VarScaled<int, int>& bCareful() { return bCareful_; }
    VarScaled<int, int>& bGreedy() { return bGreedy_; }
    VarScaled<int, int>& outlinePointMode() { return vMdPt_; }  // "v-mdPt"
    VarScaled<float, float>& outlineSimplify() { return vSmplf_; }  // "v-smplf"
    VarScaled<float, float>& outlineSmooth() { return vSmth_; }  // "v-smth"
    VarWords& blendMode() { return blendMode_; }
    VarWords& fgSampling() { return fgSampling_; }
    VarWords& bgSampling() { return bgSampling_; }

    const VarLogScale<float, float>& imageTol() const { return imageTol_; }
    const VarLogScale<int, float>& inFocusEdgeWidth() const { return inFocusEdgeWidth_; }
    const VarWords& edgeContrast() const { return edgeContrast_; }
    const VarWords& textureFilter() const { return textureFilter_; }
    const VarWords& interpolation() const { return interpolation_; }
    const VarRfSpacing& resolution() const { return resolution_; }
    const VarSmoothing& texture() const { return texture_; }
    const VarColourBits& colourBits() const { return colourBits_; }
    const VarMaxColourBits& maxBits() const { return maxBits_; }
    const VarLogScale<float, float>& featureTol() const { return featureTol_; }
    const VarScaled<float, float>& focus() const { return focus_; }
    const VarScaled<int, int>& overlap() const { return overlap_; }
    const VarScaled<float, float>& tPercent() const { return tPercent_; }
    const VarScaled<int, int>& bSmooth() const { return bSmooth_; }
    const VarScaled<int, int>& bCareful() const { return bCareful_; }
    const VarScaled<int, int>& bGreedy() const { return bGreedy_; }
    const VarScaled<int, int>& outlinePointMode() const { return vMdPt_; }
    const VarScaled<float, float>& outlineSimplify() const { return vSmplf_; }
    const VarScaled<float, float>& outlineSmooth() const { return vSmth_; }
    const VarWords& blendMode() const { return blendMode_; }
    const VarWords& fgSampling() const { return fgSampling_; }
    const VarWords& bgSampling() const { return bgSampling_; }

private:
    struct VariableEntry {
        VariableBase* variable;
        std::string text;
        float committedPosition;
    };

    void add(const std::string& name, VariableBase& variable);
    void publish(int index);

    VarLogScale<float, float> imageTol_;
    VarLogScale<int, float> inFocusEdgeWidth_;
    VarWords edgeContrast_;
    VarWords textureFilter_;
    VarWords interpolation_;
    VarRfSpacing resolution_;
    VarSmoothing texture_;
    VarColourBits colourBits_;
    VarMaxColourBits maxBits_;
    VarLogScale<float, float> featureTol_;
    VarScaled<float, float> focus_;
    VarScaled<int, int> overlap_;
    VarScaled<float, float> tPercent_;
    VarScaled<int, int> bSmooth_;
    VarScaled<int, int> bCareful_;
    VarScaled<int, int> bGreedy_;
    VarScaled<int, int> vMdPt_;
    VarScaled<float, float> vSmplf_;
    VarScaled<float, float> vSmth_;
    VarWords blendMode_;
    VarWords fgSampling_;
    VarWords bgSampling_;

    std::vector<VariableEntry> entries_;
    std::map<std::string, int> nameIndex_;
    std::vector<ZeVariable> table_;  // sized once, never resized
};

}  // namespace zembra

#endif
