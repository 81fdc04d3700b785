// Undo history of status edits: groups of run-length XOR steps.
#ifndef ZEMBRA_UNDOSTACK_H
#define ZEMBRA_UNDOSTACK_H

#include "utility/PixelBox.h"

#include <blitz/array.h>

#include <cstdint>
#include <deque>
#include <vector>

namespace classification {

class Segmentation;

class IiUndoStep {
public:
    virtual ~IiUndoStep() {}
    virtual void undo(Segmentation& context) = 0;
    virtual void redo(Segmentation& context) = 0;
};

// One edited rectangle of one status image, as XOR differences. Applying
// it twice restores the first state, so undo and redo are the same.
class IiUndoModifyStatus : public IiUndoStep {
public:
    // Both views cover the same rectangle in image coordinates; `status`
    // must still hold the old values.
    IiUndoModifyStatus(const blitz::Array<unsigned char, 2>& newValues,
                       const blitz::Array<unsigned char, 2>& status);

    void undo(Segmentation& context) override;
    void redo(Segmentation& context) override;
    void applyXor();

    const ostrel::utility::PixelBox& box() const { return box_; }
    const std::vector<uint32_t>& runs() const { return runs_; }

    // A run word holds 24 bits of length; longer runs are split.
    static const uint32_t MaxRun = 0xffffffu;

private:
    void capture(const blitz::Array<unsigned char, 2>& newValues);

    ostrel::utility::PixelBox box_;
    std::vector<uint32_t> runs_;
    blitz::Array<unsigned char, 2> status_;  // shares the image's memory
};

class UndoStack {
public:
    explicit UndoStack(int groupLimit);
    ~UndoStack();
    UndoStack(const UndoStack&) = delete;
    UndoStack& operator=(const UndoStack&) = delete;

    void beginGroup();
    void undo(Segmentation& context);
    void redo(Segmentation& context);
    void clearRedo();
    void clear();
    // Takes ownership. The caller has made sure a group is open.
    void append(IiUndoStep* step);
    // Opens a group when none can take the step (nothing to undo, or a redo history).
    void appendInOwnGroupIfNeeded(IiUndoStep* step);

    // A failed engine call takes back what it appended and nothing else: the
    // caller's earlier edits in the same group, or in the group before, stay.
    // startCall forgets the previous call's appends; rollBackCall undoes and
    // deletes this call's steps, newest first, then removes the newest group
    // when it is still empty since it was opened (by this call or by the
    // caller's beginGroup just before), giving back what opening it took.
    // endCall, after a call that succeeded, makes the newest group final.
    void startCall() { callAppends_ = 0; }
    void rollBackCall(Segmentation& context);
    void endCall() { settleOpenGroup(); }
    // For a failed call on a patch: the parent's group opened for the same
    // command is removed when nothing was recorded in it.
    void removeOpenGroupIfEmpty();

    unsigned undoCount() const { return undoCount_; }
    unsigned redoCount() const { return redoCount_; }
    int groupLimit() const { return groupLimit_; }

private:
    void settleOpenGroup();
    bool newestGroupOpenAndEmpty() const { return opened_.open && !steps_.empty() && steps_.back() == nullptr; }
    void removeOpenGroup();

    unsigned undoCount_;
    unsigned redoCount_;
    int groupLimit_;
    std::deque<IiUndoStep*> steps_;
    std::vector<IiUndoStep*> redoSteps_;
    // Elements (steps and group separators) this call put at the end of steps_.
    std::size_t callAppends_ = 0;
    // The newest group until a call succeeds after it is opened: the redo
    // history it replaced is kept aside, and at the limit the oldest group
    // is dropped only then, so removing the group restores both without
    // allocating.
    struct OpenedGroup {
        bool open = false;
        bool dropOldest = false;
        bool reopenBefore = false;
        std::vector<IiUndoStep*> redoSteps;
        unsigned redoCount = 0;
    } opened_;
    // A group the caller opened was removed by a failure: the next step
    // opens a new one instead of joining the caller's earlier edit.
    bool reopen_ = false;
};

}  // namespace classification

#endif
