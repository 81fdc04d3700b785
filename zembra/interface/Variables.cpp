/*
 * Keeps the named engine variables with their ranges and defaults, and mirrors them into table_,
 * whose records carry a position, a name and a text. An index from add refers to the same variable
 * in entries_ and table_, and nameIndex_ finds it by name. Setters that take a position write the
 * record and, except for setPosition, the variable; the other setters change only the stored
 * value, so the table follows at the next publishNormalised and publishTexts. commitAll keeps a
 * state that revert can put back.
 */
#include "Variables.h"

#include <algorithm>
#include <cmath>

namespace zembra {

namespace {

// The edge width tracks the image size: 2 up to a 724-pixel side, 32 from
// 11586 pixels on.
float edgeWidthFor(int L) {
    // 2 to the power 8.5 is about 362, so a side of 1024 gives about 2.83 and one of 4096 about
    // 11.3.
    const double w = double(L) / std::pow(2.0, 8.5);
    return float(std::min(32.0, std::max(2.0, w)));
}

// Log-scale bounds are kept as single-precision logarithms.
float ln(double x) { return float(std::log(x)); }

}  // namespace

// A bound written as ln(32.0) stands for a real value of 32, and a lower bound of 0.0f beside it
// for 1. In the word lists the first word belongs to value 0, so an edge contrast of 1 reads
// "1=medium".
Variables::Variables()
    : imageTol_(0.0f, ln(4.0)),
      inFocusEdgeWidth_(0.0f, ln(32.0)),
      edgeContrast_(VarScaled<int, int>(0, 2), {"low", "medium", "high"}),
      textureFilter_(VarScaled<int, int>(0, 2), {"fine", "medium", "coarse"}),
      interpolation_(VarScaled<int, int>(0, 3), {"range", "range fast", "median", "median fast"}),
      resolution_(0.0f, float(2.5 * std::log(2.0))),
      texture_(ln(0.9), ln(8.0)),
      colourBits_(0, 8),
      maxBits_(0, 11),
      featureTol_(0.0f, ln(2.0)),
      focus_(0.0f, 4.0f),
      overlap_(0, 3),
      tPercent_(0.0f, 0.5f),
      bSmooth_(0, 100),
      bCareful_(0, 50),
      bGreedy_(0, 50),
      vMdPt_(0, 10),
      vSmplf_(0.0f, 2.0f),
      vSmth_(0.0f, 2.0f),
      blendMode_(VarScaled<int, int>(0, 2), {"octaves", "membrane", "bp"}),
      fgSampling_(VarScaled<int, int>(0, 1), {"global", "both"}),
      bgSampling_(VarScaled<int, int>(0, 1), {"global", "both"}) {
    // The order of these calls fixes each variable's index.
    add("imageTol", imageTol_);
    add("inFocusEdgeWidth", inFocusEdgeWidth_);
    add("edgeContrast", edgeContrast_);
    add("textureFilter", textureFilter_);
    add("interpolation", interpolation_);
    add("#resolution", resolution_);
    add("#texture", texture_);
    add("#colourBits", colourBits_);
    add("#maxBits", maxBits_);
    add("featureTol", featureTol_);
    add("focus", focus_);
    add("overlap", overlap_);
    add("t%", tPercent_);
    add("b-smooth", bSmooth_);
    add("b-careful", bCareful_);
    add("b-greedy", bGreedy_);
    add("v-mdPt", vMdPt_);
    add("v-smplf", vSmplf_);
    add("v-smth", vSmth_);
    add("BlendMode", blendMode_);
    add("fg sampling", fgSampling_);
    add("bg sampling", bgSampling_);

    // The table gets its full size before reset writes to it. The name pointers refer to the keys
    // in nameIndex_, so those entries must stay in place while the table is in use.
    table_.resize(entries_.size());
    for (const auto& name : nameIndex_) {
        ZeVariable& record = table_[size_t(name.second)];
        record.position = 0.0f;
        record.name = name.first.c_str();
        record.text = "";
    }

    reset(1024);
    // Committing the defaults makes changed() false, so the first texts carry no asterisk. It
    // needs the owners set by add, since computed values read other variables through them.
    commitAll();
    // A set that is never published (a sub-session without analysis) still
    // answers lookups with the defaults rather than unset records.
    publishNormalised();
    publishTexts();
}

// Throws on a duplicate name before anything is appended, so indices stay consecutive.
void Variables::add(const std::string& name, VariableBase& variable) {
    const int index = int(entries_.size());
    if (!nameIndex_.emplace(name, index).second) throw std::logic_error("Duplicate variable: " + name);
    entries_.push_back(VariableEntry{&variable, std::string(), 0.0f});
    variable.setOwner(this);
}

// L affects only the edge width. Only the imageTol position reaches the table here; the other
// records keep their old positions until publishNormalised, and nothing is committed.
void Variables::reset(int L) {
    const int tol = indexOf("imageTol");
    table_[size_t(tol)].position = 0.51f;
    at(tol).setNormalised(0.51f);

    inFocusEdgeWidth_.setStored(edgeWidthFor(L));
    edgeContrast_.setStored(1);
    textureFilter_.setStored(1);
    interpolation_.setStored(0);
    resolution_.setStored(1.0f);
    texture_.setStored(1.0f);
    colourBits_.setStored(4);
    maxBits_.setStored(7);
    featureTol_.setStored(1.05f);
    focus_.setStored(0.0f);
    overlap_.setStored(1);
    tPercent_.setStored(1.0f / 6.0f);
    bSmooth_.setStored(5);
    bCareful_.setStored(16);
    bGreedy_.setStored(8);
    vMdPt_.setStored(5);
    vSmplf_.setStored(0.6f);
    vSmth_.setStored(0.4f);
    blendMode_.setStored(2);
    fgSampling_.setStored(1);
    bgSampling_.setStored(1);
}

// normalised() may lie outside 0..1 when a stored value is beyond its range; the published
// position is clamped.
void Variables::publishNormalised() {
    for (size_t i = 0; i < entries_.size(); ++i)
        table_[i].position = clampPosition(entries_[i].variable->normalised());
}

void Variables::publishTexts() {
    for (size_t i = 0; i < entries_.size(); ++i) {
        VariableEntry& e = entries_[i];
        // The record only points at the text, so the entry owns the string. Each run replaces it,
        // and a pointer read from the table earlier may no longer be valid.
        e.text = e.variable->toString();
        if (e.variable->changed()) e.text += "*";
        table_[i].text = e.text.c_str();
    }
}

void Variables::commitAll() {
    for (VariableEntry& e : entries_) {
        e.committedPosition = clampPosition(e.variable->normalised());
        e.variable->commit();
        e.variable->keepStored();
    }
}

void Variables::revert() {
    // This loop must finish before any stored value is put back: a computed value reads other
    // variables, so it would otherwise mix current and restored ones.
    for (VariableEntry& e : entries_) e.variable->commit();
    // The committed positions would give the same values up to the last bit;
    // the kept stored values give them exactly.
    for (VariableEntry& e : entries_) {
        e.committedPosition = clampPosition(e.variable->normalised());
        // The kept value itself is not altered, so it can be restored again.
        e.variable->restoreStored();
    }
}

int Variables::indexOf(const std::string& name) const {
    auto it = nameIndex_.find(name);
    if (it == nameIndex_.end()) throw VariableNotFound(name);
    return it->second;
}

VariableBase& Variables::at(int index) {
    if (index < 0 || index >= count()) throw std::out_of_range("Variable index out of range");
    return *entries_[size_t(index)].variable;
}

const VariableBase& Variables::at(int index) const {
    if (index < 0 || index >= count()) throw std::out_of_range("Variable index out of range");
    return *entries_[size_t(index)].variable;
}

// Changes only the published record; the variable keeps its value.
void Variables::setPosition(int index, float x) {
    at(index);  // range check
    table_[size_t(index)].position = clampPosition(x);
}

void Variables::setNormalisedClamped(int index, float x) {
    const float p = clampPosition(x);
    setPosition(index, p);
    at(index).setNormalised(p);
}

// The record is clamped but the variable gets x as it is: 1.25 on the 0..2 texture filter
// publishes position 1 and stores floor(1.25 * 2 + 0.5) = 3.
void Variables::setNormalisedAt(int index, float x) {
    setPosition(index, x);
    at(index).setNormalised(x);
}

// The scale runs the other way round: tolerance 0 is position 1, and a negative tolerance
// extrapolates beyond it.
void Variables::setTolerance(float tolerance) {
    setNormalisedAt(indexOf("imageTol"), 1.0f - tolerance);
}

// Brings extrapolated values back within limits, which need not be those of the scale: overlap may
// reach 7 although its scale ends at 3. The table is not updated.
void Variables::holdForAnalysis() {
    inFocusEdgeWidth_.setStored(std::min(32.0f, std::max(1.0f, inFocusEdgeWidth_.stored())));
    textureFilter_.setStored(std::min(2, std::max(0, textureFilter_.stored())));
    overlap_.setStored(std::min(7, std::max(0, overlap_.stored())));
    imageTol_.setStored(std::min(65536.0f, imageTol_.stored()));
}

void Variables::setEdgeWidth(unsigned width) {
    // Limited while still unsigned, so 0 becomes 1 and 100 becomes 32.
    inFocusEdgeWidth_.setStored(float(std::min(32u, std::max(1u, width))));
}

// The contrast is stored without a limit; colourBitsFor subtracts it in long long and clamps the
// result to 0..8.
void Variables::setContrast(int contrast) { edgeContrast_.setStored(contrast); }

void Variables::setTexture(int texture) { textureFilter_.setStored(std::min(2, std::max(0, texture))); }

}  // namespace zembra
