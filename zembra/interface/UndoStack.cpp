/*
 * Records edits to a status image as run-length XOR differences and replays them in groups. Each
 * group in steps_ is a null separator followed by its steps, oldest first; undo moves the newest
 * group to redoSteps_ and redo moves it back. beginGroup only sets the redo history aside and
 * marks an oldest group to drop; settleOpenGroup makes that final, while removeOpenGroup reverses
 * it. callAppends_ counts what the current call put at the end of steps_, so rollBackCall can take
 * back exactly that.
 */
#include "UndoStack.h"

#include "classification/Segmentation.h"

#include <memory>

namespace classification {

IiUndoModifyStatus::IiUndoModifyStatus(const blitz::Array<unsigned char, 2>& newValues,
                                       const blitz::Array<unsigned char, 2>& status)
    : box_(ostrel::utility::PixelBox::domainOf(newValues)), status_(status) {
    capture(newValues);
}

// Where either value is zero the difference is 0, so applyXor leaves that pixel alone. Otherwise
// old 3 and new 5 store 6: 3^6 gives 5 and 5^6 gives 3.
void IiUndoModifyStatus::capture(const blitz::Array<unsigned char, 2>& n) {
    runs_.clear();
    if (box_.isEmpty()) return;
    const int r0 = box_.lower[0], r1 = box_.upper[0], c0 = box_.lower[1], c1 = box_.upper[1];
    // Rows advance by each view's own stride, but columns are read as consecutive bytes, so both
    // views need a column stride of 1.
    const int nStride = n.stride(0), sStride = status_.stride(0);
    const unsigned char* nRow = &n(r0, c0);
    const unsigned char* sRow = &status_(r0, c0);
    uint32_t runLength = 0;
    unsigned char runByte = 0;
    for (int r = r0; r <= r1; ++r, nRow += nStride, sRow += sStride) {
        for (int c = 0; c <= c1 - c0; ++c) {
            const unsigned char a = nRow[c], b = sRow[c];
            const unsigned char d = (a && b) ? (unsigned char)(a ^ b) : 0;
            // Runs carry on across row ends: a box of 2 rows by 3 columns with difference 6
            // throughout becomes the single word (6 << 8) | 6.
            if (runLength != 0 && d == runByte && runLength < MaxRun) {
                ++runLength;
                continue;
            }
            if (runLength != 0) runs_.push_back((runLength << 8) | runByte);
            runLength = 1;
            runByte = d;
        }
    }
    // The last run is still open when the loops end; the box is not empty, so its length is at
    // least 1.
    runs_.push_back((runLength << 8) | runByte);
}

void IiUndoModifyStatus::applyXor() {
    if (box_.isEmpty()) return;
    const int r0 = box_.lower[0], c0 = box_.lower[1];
    const int width = box_.cols();
    const int stride = status_.stride(0);
    unsigned char* row = &status_(r0, c0);
    int c = 0;
    for (uint32_t word : runs_) {
        uint32_t length = word >> 8;
        const unsigned char d = (unsigned char)(word & 0xff);
        while (length > 0) {
            // A run may cover several rows, so it is cut at each row end: with width 5, column 3
            // and length 9 the pieces are 2, 5 and 2.
            const uint32_t take = std::min<uint32_t>(length, uint32_t(width - c));
            // Runs of zero difference write nothing but still advance the position.
            if (d)
                for (uint32_t k = 0; k < take; ++k) row[c + k] ^= d;
            c += int(take);
            length -= take;
            if (c == width) {
                c = 0;
                row += stride;
            }
        }
    }
}

void IiUndoModifyStatus::undo(Segmentation& context) {
    applyXor();
    context.addPendingChange(box_);
}

void IiUndoModifyStatus::redo(Segmentation& context) {
    applyXor();
    context.addPendingChange(box_);
}

UndoStack::UndoStack(int groupLimit) : undoCount_(0), redoCount_(0), groupLimit_(groupLimit) {}

UndoStack::~UndoStack() { clear(); }

// Settling comes first because an open group may hold the earlier redo history in opened_.
void UndoStack::clearRedo() {
    settleOpenGroup();
    for (IiUndoStep* s : redoSteps_) delete s;
    redoSteps_.clear();
    redoCount_ = 0;
}

void UndoStack::clear() {
    clearRedo();
    for (IiUndoStep* s : steps_) delete s;
    steps_.clear();
    undoCount_ = 0;
    callAppends_ = 0;
    reopen_ = false;
}

void UndoStack::beginGroup() {
    settleOpenGroup();
    steps_.push_back(nullptr);
    ++callAppends_;
    // The redo history is deleted, and at the limit the oldest group
    // dropped, once the group is final (settleOpenGroup).
    opened_.open = true;
    opened_.reopenBefore = reopen_;
    reopen_ = false;
    opened_.redoSteps.swap(redoSteps_);
    opened_.redoCount = redoCount_;
    redoCount_ = 0;
    // At the limit the count stays put because the oldest group is due to go: with a limit of 10
    // and 10 groups, steps_ holds 11 separators until the group is settled.
    opened_.dropOldest = int64_t(undoCount_) >= groupLimit_;
    if (!opened_.dropOldest) ++undoCount_;
}

void UndoStack::settleOpenGroup() {
    if (!opened_.open) return;
    opened_.open = false;
    for (IiUndoStep* s : opened_.redoSteps) delete s;
    opened_.redoSteps.clear();
    opened_.redoCount = 0;
    if (!opened_.dropOldest) return;
    opened_.dropOldest = false;
    // The oldest group: its separator and the steps up to the next one.
    steps_.pop_front();
    // Stops at the next null, which is the separator of the group that is now the oldest.
    while (!steps_.empty() && steps_.front() != nullptr) {
        delete steps_.front();
        steps_.pop_front();
    }
}

// The last element must be the open group's separator; a step there would be popped without being
// deleted.
void UndoStack::removeOpenGroup() {
    steps_.pop_back();
    if (!opened_.dropOldest) --undoCount_;
    redoSteps_.swap(opened_.redoSteps);  // empty while the group was open
    redoCount_ = opened_.redoCount;
    reopen_ = opened_.reopenBefore;
    opened_ = OpenedGroup();
}

void UndoStack::removeOpenGroupIfEmpty() {
    if (!newestGroupOpenAndEmpty()) return;
    removeOpenGroup();
    // Set after the removal, because removeOpenGroup puts back the earlier value of reopen_.
    reopen_ = true;
}

void UndoStack::append(IiUndoStep* step) {
    // Owns the step until the deque has it, so a push_back that throws does not leak it.
    std::unique_ptr<IiUndoStep> owned(step);
    steps_.push_back(step);
    owned.release();
    ++callAppends_;
}

void UndoStack::appendInOwnGroupIfNeeded(IiUndoStep* step) {
    std::unique_ptr<IiUndoStep> owned(step);
    // beginGroup counts its separator too, so a call that opens a group here and adds one step has
    // two appends to roll back.
    if (undoCount_ == 0 || redoCount_ != 0 || reopen_) beginGroup();
    steps_.push_back(step);
    owned.release();
    ++callAppends_;
}

void UndoStack::rollBackCall(Segmentation& context) {
    while (callAppends_ > 0 && !steps_.empty()) {
        IiUndoStep* s = steps_.back();
        --callAppends_;
        if (!s) {
            // A group this call opened: it is the open one, now empty.
            if (opened_.open) {
                removeOpenGroup();
            } else {
                // The group was already settled, so nothing is set aside to give back; only its
                // separator and its count go.
                steps_.pop_back();
                if (undoCount_ > 0) --undoCount_;
            }
            continue;
        }
        steps_.pop_back();
        // The step is deleted after its undo, even if that throws, and does not enter the redo
        // history.
        std::unique_ptr<IiUndoStep> owned(s);
        s->undo(context);
    }
    callAppends_ = 0;
    // The group the caller opened for this call, if nothing else went in.
    removeOpenGroupIfEmpty();
}

void UndoStack::undo(Segmentation& context) {
    settleOpenGroup();
    reopen_ = false;
    if (undoCount_ == 0) return;
    redoSteps_.reserve(redoSteps_.size() + 1);
    // The separator goes in first and the steps follow newest first: null, A, B in steps_ becomes
    // null, B, A here, so redo takes A from the back before B.
    redoSteps_.push_back(nullptr);
    ++redoCount_;
    while (!steps_.empty() && steps_.back() != nullptr) {
        IiUndoStep* s = steps_.back();
        s->undo(context);
        redoSteps_.push_back(s);
        steps_.pop_back();
        // Elements that leave steps_ must leave the count too, or a later rollBackCall would take
        // back earlier edits.
        if (callAppends_ > 0) --callAppends_;
    }
    if (!steps_.empty()) steps_.pop_back();
    if (callAppends_ > 0) --callAppends_;
    --undoCount_;
}

void UndoStack::redo(Segmentation& context) {
    settleOpenGroup();
    reopen_ = false;
    if (redoCount_ == 0) return;
    steps_.push_back(nullptr);
    ++undoCount_;
    // The restored separator and steps count as this call's appends, so rollBackCall covers them.
    ++callAppends_;
    while (!redoSteps_.empty() && redoSteps_.back() != nullptr) {
        IiUndoStep* s = redoSteps_.back();
        steps_.push_back(s);
        ++callAppends_;
        redoSteps_.pop_back();
        s->redo(context);
    }
    if (!redoSteps_.empty()) redoSteps_.pop_back();
    --redoCount_;
}

}  // namespace classification
