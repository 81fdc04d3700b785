// One option value of a panel: the shown value beside the one last sent to
// the engine, a default and the one sent before that, so that a submission
// that does not complete can be undone. Main thread only.
#ifndef ORVANE_GMVALUEB_H
#define ORVANE_GMVALUEB_H

class GmValueB {
public:
    virtual ~GmValueB() = default;

    // The shown value differs from the applied one.
    virtual bool isChanged() const = 0;
    // The shown value differs from the default.
    virtual bool isNotDefault() const = 0;
    // applied := shown.
    virtual void commit() = 0;
    // previous := applied, before a submission.
    virtual void stash() = 0;
    // applied := previous, after a submission that did not complete.
    virtual void unstash() = 0;
    // shown := applied.
    virtual void revert() = 0;
    // shown := default.
    virtual void setDefault() = 0;
    // applied := the other holder's applied; a holder of another kind is ignored.
    virtual void copyApplied(const GmValueB& other) = 0;

protected:
    GmValueB() = default;
    GmValueB(const GmValueB&) = default;
    GmValueB& operator=(const GmValueB&) = default;
};

#endif
