// The typed engine variables behind the published ZeVariable table: a value
// with a range, a position on a normalised 0..1 scale, a value text, and a
// committed copy that tells whether the value moved since the last analysis.
//
// Threading: used only on the thread that calls the engine's entries.
#ifndef ZEMBRA_VARIABLEBASE_H
#define ZEMBRA_VARIABLEBASE_H

#include "utility/Convert.h"

#include <cmath>
#include <initializer_list>
#include <map>
#include <ostream>
#include <sstream>
#include <string>
#include <type_traits>

namespace zembra {

class Variables;

// Positions reach the variables from the caller as raw floats; NaN would
// otherwise flow into integer conversions and comparisons.
inline float finitePosition(float x) { return x == x ? x : 0.0f; }

// Clamp to [0, 1]; NaN gives 0.
inline float clampPosition(float x) {
    if (!(x > 0.0f)) return 0.0f;
    return x < 1.0f ? x : 1.0f;
}

class VariableBase {
public:
    virtual ~VariableBase() {}
    // Position of the stored value on 0..1, not clamped.
    virtual float normalised() const = 0;
    // Stores the value at position x; x is not clamped (extrapolates).
    virtual void setNormalised(float x) = 0;
    virtual std::string toString() const = 0;
    virtual void commit() = 0;
    virtual bool changed() const = 0;
    // Committed value, ", ", current value.
    virtual void print(std::ostream& os) const = 0;

    // Keeps the stored value exactly, and puts it back: reverting through
    // positions alone would lose the last bit of log-scale values (an edge
    // width of 13 would come back as 12.999999, i.e. 12).
    virtual void keepStored() = 0;
    virtual void restoreStored() = 0;

    Variables* owner() const { return owner_; }
    void setOwner(Variables* owner) { owner_ = owner; }

private:
    Variables* owner_ = nullptr;
};

template <class T>
class VariableBaseT : public VariableBase {
public:
    typedef T value_type;

    virtual T value() const = 0;

    void commit() override { committed_ = value(); }
    bool changed() const override { return value() != committed_; }
    void print(std::ostream& os) const override { os << committed_ << ", " << value(); }
    std::string toString() const override {
        std::ostringstream os;
        os << value();
        return os.str();
    }
    T committed() const { return committed_; }

private:
    T committed_ = T();
};

namespace detail {

// Conversion of a stored value to the value type: floats truncate toward
// zero and saturate (NaN gives 0) when the target is an integer.
template <class T, class U>
inline T convertValue(U u) {
    if constexpr (std::is_integral<T>::value && std::is_floating_point<U>::value)
        return ostrel::utility::truncateTo<T>(u);
    else
        return T(u);
}

// A position-derived double stored as U, saturating for integer storage.
template <class U>
inline U storeAs(double d) {
    if constexpr (std::is_integral<U>::value)
        return ostrel::utility::truncateTo<U>(d);
    else
        return U(d);
}

}  // namespace detail

template <class T, class U>
class Variable : public VariableBaseT<T> {
public:
    typedef U storage_type;

    Variable() {}
    explicit Variable(U stored) : stored_(stored) {}

    T value() const override { return detail::convertValue<T>(stored_); }
    float normalised() const override { return float(stored_); }
    void setNormalised(float x) override { stored_ = detail::storeAs<U>(double(finitePosition(x))); }
    void keepStored() override { kept_ = stored_; }
    void restoreStored() override { stored_ = kept_; }

    U stored() const { return stored_; }
    void setStored(U stored) { stored_ = stored; }

protected:
    U stored_ = U();
    U kept_ = U();
};

template <class T, class U>
class VarScaled : public Variable<T, U> {
public:
    VarScaled(U minimum, U maximum, U stored = U()) : Variable<T, U>(stored), min_(minimum), max_(maximum) {}

    float normalised() const override {
        return float(double(this->stored_) - double(min_)) / float(double(max_) - double(min_));
    }
    void setNormalised(float x) override {
        x = finitePosition(x);
        const float span = float(double(max_) - double(min_));
        if constexpr (std::is_integral<U>::value)
            this->stored_ = detail::storeAs<U>(double(min_) + std::floor(double(x * span) + 0.5));
        else
            this->stored_ = U(min_ + x * span);
    }

    U minimum() const { return min_; }
    U maximum() const { return max_; }

protected:
    U min_;
    U max_;
};

// minimum() and maximum() hold the natural logarithms of the bounds; the
// stored value is the real value.
template <class T, class U>
class VarLogScale : public VarScaled<T, U> {
public:
    VarLogScale(U logMinimum, U logMaximum, U stored = U()) : VarScaled<T, U>(logMinimum, logMaximum, stored) {}

    float normalised() const override {
        return (std::log(float(this->stored_)) - this->min_) / (this->max_ - this->min_);
    }
    void setNormalised(float x) override {
        x = finitePosition(x);
        this->stored_ = U(std::exp(this->min_ + x * (this->max_ - this->min_)));
    }
};

// Texture smoothing derived from the edge width and the texture filter;
// reads "Off" when it is 0 and shows value + 1 otherwise.
class VarSmoothing : public VarLogScale<int, float> {
public:
    VarSmoothing(float logMinimum, float logMaximum) : VarLogScale<int, float>(logMinimum, logMaximum) {}
    int value() const override;
    std::string toString() const override;
};

// Resolution spacing derived from the edge width and the texture filter.
class VarRfSpacing : public VarLogScale<float, float> {
public:
    VarRfSpacing(float logMinimum, float logMaximum) : VarLogScale<float, float>(logMinimum, logMaximum) {}
    float value() const override;
};

// Colour bits lowered by the edge contrast: stored - contrast + 1 in 0..8.
class VarColourBits : public VarScaled<int, int> {
public:
    VarColourBits(int minimum, int maximum) : VarScaled<int, int>(minimum, maximum) {}
    int value() const override;
};

class VarMaxColourBits : public VarScaled<int, int> {
public:
    VarMaxColourBits(int minimum, int maximum) : VarScaled<int, int>(minimum, maximum) {}
    int value() const override;
};

// A scaled variable whose values may carry a word: value k reads "k=word".
template <class V, class W>
class MeaningMap : public V {
public:
    MeaningMap(const V& prototype, std::initializer_list<W> words) : V(prototype) {
        int k = 0;
        for (const W& w : words) words_[k++] = w;
    }

    std::string toString() const override {
        std::ostringstream os;
        const typename V::value_type v = this->value();
        os << v;
        typename std::map<typename V::value_type, W>::const_iterator it = words_.find(v);
        if (it != words_.end()) os << "=" << it->second;
        return os.str();
    }

private:
    std::map<typename V::value_type, W> words_;
};

typedef MeaningMap<VarScaled<int, int>, std::string> VarWords;

}  // namespace zembra

#endif
