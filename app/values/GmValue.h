// The option value holder for one type (the edge-detection options use int).
// Main thread only.
#ifndef ORVANE_GMVALUE_H
#define ORVANE_GMVALUE_H

#include "values/GmValueB.h"

template <typename T>
class GmValue : public GmValueB {
public:
    // All four fields start at v.
    explicit GmValue(T v = T()) : value(v), applied(v), defaultValue(v), previous(v) {}

    bool isChanged() const override { return value != applied; }
    bool isNotDefault() const override { return value != defaultValue; }
    void commit() override { applied = value; }
    void stash() override { previous = applied; }
    void unstash() override { applied = previous; }
    void revert() override { value = applied; }
    void setDefault() override { value = defaultValue; }
    void copyApplied(const GmValueB& other) override
    {
        if (const auto* same = dynamic_cast<const GmValue<T>*>(&other))
            applied = same->applied;
    }

    T value;         // shown in the panel, edited by the user
    T applied;       // last submitted to the engine
    T defaultValue;  // what "Defaults" restores
    T previous;      // applied as it was before the latest submission
};

#endif
