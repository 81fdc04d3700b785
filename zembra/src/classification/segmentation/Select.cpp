// Status selection: which pixels an edit changes, by painting the selection
// or by following the analysis' region and class labels.
#include "classification/Segmentation.h"

#include "SelectionArea.h"
#include "utility/StatusBits.h"
#include "utility/Views.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace classification {

using ostrel::utility::PixelBox;
using ostrel::utility::intersectBoxes;
using ostrel::utility::viewOf;

// Picks the bits an edit may write and the bits that decide whether a pixel may be edited. The
// order of the tests matters: erasing forced edges must be caught before the general erase, and
// erasing protection skips that general case to reach the protection line. An unknown combination
// gives a write mask of 0, with which commitEdit leaves every status as it was.
StatusMasks statusMasksFor(unsigned char newStatus, unsigned char other, int mode) {
    using ostrel::utility::kBaseStatusBits;
    using ostrel::utility::kCallerBits;
    // Erasing by painting also erases under forced edges (their bit is left
    // out of the test); the label modes spare them.
    const unsigned char eraseAllow = mode == ZE_SELECT_PAINT ? kCallerBits & ~ZE_FORCED_EDGE : kCallerBits;
    if (newStatus == ZE_UNASSIGNED && other == ZE_FORCED_EDGE) return {ZE_FORCED_EDGE, ZE_FORCED_EDGE};
    if (newStatus == ZE_UNASSIGNED && other != ZE_PROTECTED) return {kBaseStatusBits, eraseAllow};
    if (newStatus == ZE_FORCED_EDGE || other == ZE_FORCED_EDGE) return {ZE_FORCED_EDGE, ZE_FORCED_EDGE};
    if (newStatus == ZE_PROTECTED || other == ZE_PROTECTED) return {ZE_PROTECTED, ZE_PROTECTED};
    if (newStatus == ZE_KEEP || newStatus == ZE_DROP || newStatus == ZE_BLEND) return {kBaseStatusBits, kCallerBits};
    return {0, 0};
}

// Tests a pixel status s against the accepted bits o, looking only at bits in m. For the base
// bits, s and o must share at least one. Forced edge and protection work the other way round: they
// block the edit only when the pixel has the bit and o lacks it. A bit missing from m is not
// tested, so m = 0 allows every pixel.
bool statusEditAllowed(unsigned char s, unsigned char o, unsigned char m) {
    using ostrel::utility::kBaseStatusBits;
    if ((m & kBaseStatusBits) && !(s & o & m & kBaseStatusBits)) return false;
    if ((s & m & ZE_FORCED_EDGE) && !(o & m & ZE_FORCED_EDGE)) return false;
    if ((s & m & ZE_PROTECTED) && !(o & m & ZE_PROTECTED)) return false;
    return true;
}

// The pixels a flood has taken, apart from the bytes it writes: a new byte
// may be 0 (clearing bit 16 of a pixel outside the working area), so the
// edit buffer cannot tell a taken pixel from a free one. One bit a pixel:
// the marks span the whole image and are cleared for every select.
class Segmentation::FloodMarks {
public:
    // Rounds up to whole 64-bit words: 100 pixels need (100 + 63) / 64 = 2 words.
    explicit FloodMarks(const PixelBox& domain)
        : domain_(domain), marks_((size_t(domain.area()) + 63) / 64, 0) {}
    // Marks a pixel of the domain; false when it was marked already.
    bool take(int r, int c) {
        // The upper part of the index picks the word and the low six bits the bit in it: index 130
        // is bit 2 of word 2.
        const size_t i = index(r, c);
        uint64_t& word = marks_[i >> 6];
        const uint64_t bit = uint64_t(1) << (i & 63);
        if (word & bit) return false;
        word |= bit;
        return true;
    }
    bool taken(int r, int c) const {
        const size_t i = index(r, c);
        return (marks_[i >> 6] >> (i & 63)) & 1;
    }

private:
    // Counts row by row from the lower corner, so with 50 columns the pixel 2 rows down and 3
    // across has index 103. The 64-bit product keeps large images from overflowing. There is no
    // bounds check; callers must pass pixels of the domain.
    size_t index(int r, int c) const {
        return size_t(int64_t(r - domain_.lower[0]) * domain_.cols() + (c - domain_.lower[1]));
    }

    PixelBox domain_;
    std::vector<uint64_t> marks_;
};

// Runs one edit in three steps: bring the class labels to the wanted level, collect the new bytes
// in the edit buffer, then commit them. The collecting methods leave the statuses untouched, so an
// exception before the commit leaves them unchanged.
void Segmentation::select(const zembra::SelectionArea& area, StatusArray& status, int mode, unsigned char newStatus,
                          unsigned char writeMask, unsigned char otherStatus, unsigned char allowMask, int level,
                          ostrel::utility::ProgressRange range) {
    // Positions a, b and p are absolute, and reportAt turns them back into a share of the range.
    // With a = 0.2, b = 0.6 and p = 0.4, the midpoint of p and b is 0.5 and is reported as (0.5 -
    // 0.2) / 0.4 = 0.75.
    const float a = range.start, b = range.end;
    float p = a;
    // Positions below are fractions of the caller's range.
    auto reportAt = [&](float f) { range.report(b > a ? (f - a) / (b - a) : 1.0f); };
    if (mode != ZE_SELECT_PAINT) {
        Segmentation& target = labelTarget();
        // Levels are stored one lower than the caller's, so level 0 becomes -1. The partition call
        // is given only a progress range, so the level is set on the target before it. A new
        // partition uses the first half of the range.
        if (target.classes.partitionLevel != level - 1) {
            classes.partitionLevel = level - 1;
            target.classes.partitionLevel = level - 1;
            ostrel::utility::ProgressRange sub(range.ui, p, (a + b) / 2, 0.0f);
            target.partition(sub);
            p = (a + b) / 2;
        }
        // The target may have been re-partitioned by another edit since this
        // sub-session last copied its class count.
        if (&target != this) classes.classCount = target.classes.classCount;
    }
    // The box must start empty, since commitEdit writes whatever it spans and pixels of an earlier
    // edit would otherwise be included.
    makeEditBoxEmpty();
    edit.editStatus = newStatus;
    edit.editWriteMask = writeMask;
    edit.editOtherStatus = otherStatus;
    edit.editMode = mode;
    edit.editAllowMask = allowMask;

    // Level -1 stands for the regions themselves rather than classes built on them, and they count
    // only with an image tolerance above 1.
    const bool useRegions = classes.partitionLevel == -1 && analysis.analysisSettings.imageTol > 1.0f;
    std::vector<bool> marks;
    std::optional<FloodMarks> taken;
    if (mode == ZE_SELECT_GROW || mode == ZE_SELECT_FLOOD) taken.emplace(imageDomain());
    switch (mode) {
        case ZE_SELECT_PAINT:
            paintSelection(area, status);
            reportAt((p + b) / 2);
            break;
        case ZE_SELECT_FLOOD:
            floodSelectSameLabel(area, status, useRegions ? analysis.regionLabelsInBox : classes.classLabels, nullptr, *taken);
            reportAt((p + b) / 2);
            break;
        case ZE_SELECT_GROW:
            // With region labels the flood alone is the result; the second step through marked
            // labels applies to classes only.
            if (useRegions) {
                floodSelectSameLabel(area, status, analysis.regionLabelsInBox, nullptr, *taken);
                reportAt((p + b) / 2);
                break;
            }
            // A class count of 0 or less gives an empty table, so no label can be marked and the
            // growing step adds nothing.
            marks.assign(size_t(classes.classCount > 0 ? classes.classCount : 0), false);
            floodSelectSameLabel(area, status, classes.classLabels, &marks, *taken);
            reportAt(0.75f * p + 0.25f * b);
            // Must get the same marks as the flood before it: the taken pixels are its starting
            // points.
            growIntoMarkedLabels(status, classes.classLabels, marks, *taken);
            reportAt(0.25f * p + 0.75f * b);
            break;
        case ZE_SELECT_LABELS:
            marks.assign(size_t(classes.classCount > 0 ? classes.classCount : 0), false);
            markTouchedLabels(area, status, classes.classLabels, marks);
            reportAt(0.75f * p + 0.25f * b);
            selectMarkedLabels(status, classes.classLabels, marks);
            reportAt(0.25f * p + 0.75f * b);
            break;
        default:
            break;
    }
    // With equal new and other status nothing is committed, and only the edit buffer and box have
    // changed.
    if (newStatus != otherStatus) {
        const bool recorded = newStatus != ZE_FORCED_EDGE && newStatus != ZE_PROTECTED &&
                              otherStatus != ZE_FORCED_EDGE && otherStatus != ZE_PROTECTED;
        if (!recorded && !edit.editBox.isEmpty()) {
            // Forced edges and protection are not undoable, yet a cancel at
            // the last report must leave the statuses as they were: the
            // difference is kept here, outside the undo history.
            const PixelBox b = edit.editBox;
            // Built before the commit, while the status array still holds the old values.
            IiUndoModifyStatus back(viewOf(edit.editBuffer, b), viewOf(status, b));
            commitEdit(status, nullptr);
            try {
                range.report(1.0f);
            } catch (...) {
                back.applyXor();
                throw;
            }
            return;
        }
        // If the last report throws after a recorded edit, the statuses stay changed here; the
        // record is then on the undo stack that rollBackCall works on.
        commitEdit(status, recorded ? &edit.undoStack : nullptr);
    }
    range.report(1.0f);
}

void Segmentation::paintSelection(const zembra::SelectionArea& area, const StatusArray& status) {
    PixelBox box = imageDomain();
    box.intersect(PixelBox::domainOf(status));
    box.intersect(area.box);
    if (box.isEmpty()) return;
    for (int r = box.lower[0]; r <= box.upper[0]; ++r) {
        // Both pointers are moved back by the first column so that they can be indexed with the
        // absolute column c. This needs adjacent columns in memory.
        const unsigned char* s = &status(r, box.lower[1]) - box.lower[1];
        unsigned char* e = &edit.editBuffer(r, box.lower[1]) - box.lower[1];
        for (int c = box.lower[1]; c <= box.upper[1]; ++c) {
            if (area.inside(r, c) && allowed(s[c])) {
                e[c] = newByte(s[c]);
                edit.editBox.extendTo(r, c);
            } else {
                // The edit box is a bounding box and can span pixels that were not selected, so
                // their old bytes must be zeroed or commitEdit would write them. Bytes outside the
                // painted box may stay, as the edit box never reaches them.
                e[c] = 0;
            }
        }
    }
}

namespace {
// A label-based flood reads labels, statuses and the edit frame: all must
// cover the pixel. The edit frame's ring stops floods at the image edge.
PixelBox floodDomain(const PixelBox& image, const StatusArray& status, const blitz::Array<int32_t, 2>& labels) {
    PixelBox d = image;
    d.intersect(PixelBox::domainOf(status));
    // Lower row 1 above upper row 0 makes an empty box, on which the callers return early.
    if (labels.size() == 0) return PixelBox(1, 0, 0, 0);
    d.intersect(PixelBox::domainOf(labels));
    return d;
}
}  // namespace

// Selects the connected parts that the area touches. The area only supplies starting pixels; from
// each, the flood runs on through 4-neighbours of the same label, beyond the area as well.
void Segmentation::floodSelectSameLabel(const zembra::SelectionArea& area, const StatusArray& status,
                                        const blitz::Array<int32_t, 2>& labels, std::vector<bool>* marks,
                                        FloodMarks& taken) {
    const PixelBox domain = floodDomain(imageDomain(), status, labels);
    PixelBox box = domain;
    box.intersect(area.box);
    if (box.isEmpty()) return;
    edit.editBuffer = 0;
    std::vector<ostrel::utility::Point> stack;
    // The frame test comes first because a neighbour may lie one pixel outside the image, where
    // the frame still has a byte. The domain test then guards the label and status reads.
    auto canEnter = [&](int r, int c, int32_t label) {
        return edit.editFrame(r, c) == 0 && domain.contains(r, c) && labels(r, c) == label && allowed(status(r, c));
    };
    for (int r = box.lower[0]; r <= box.upper[0]; ++r) {
        for (int c = box.lower[1]; c <= box.upper[1]; ++c) {
            if (taken.taken(r, c) || !area.inside(r, c) || !allowed(status(r, c))) continue;
            const int32_t label = labels(r, c);
            // A negative label, or one beyond the table, is still flooded but not marked.
            if (marks && label >= 0 && size_t(label) < marks->size()) (*marks)[size_t(label)] = true;
            // Taken when pushed, not when popped, so a pixel reached from several neighbours
            // enters the stack once.
            taken.take(r, c);
            stack.push_back(ostrel::utility::Point(r, c));
            while (!stack.empty()) {
                const ostrel::utility::Point q = stack.back();
                stack.pop_back();
                edit.editBuffer(q[0], q[1]) = newByte(status(q[0], q[1]));
                edit.editBox.extendTo(q);
                const int nr[4] = {q[0] + 1, q[0] - 1, q[0], q[0]};
                const int nc[4] = {q[1], q[1], q[1] + 1, q[1] - 1};
                // The take comes last, so a pixel refused for its label stays free for a later
                // flood with another label.
                for (int k = 0; k < 4; ++k)
                    if (canEnter(nr[k], nc[k], label) && taken.take(nr[k], nc[k]))
                        stack.push_back(ostrel::utility::Point(nr[k], nc[k]));
            }
        }
    }
}

// Spreads from the flooded pixels into neighbours with any marked label, crossing from one label
// to another, which the first flood cannot. Take a row of labels 3 3 7 3 with the area over the
// middle two and all pixels allowed: the flood takes the first three and marks 3 and 7, and this
// step adds the last one.
void Segmentation::growIntoMarkedLabels(const StatusArray& status, const blitz::Array<int32_t, 2>& labels,
                                        const std::vector<bool>& marks, FloodMarks& taken) {
    if (edit.editBox.isEmpty()) return;
    const PixelBox domain = floodDomain(imageDomain(), status, labels);
    auto marked = [&](int32_t label) { return label >= 0 && size_t(label) < marks.size() && marks[size_t(label)]; };
    std::vector<ostrel::utility::Point> stack;
    // The flood extended the edit box over each pixel it took, so scanning that box finds every
    // starting point.
    const PixelBox seeds = intersectBoxes(edit.editBox, domain);
    for (int r = seeds.lower[0]; r <= seeds.upper[0]; ++r)
        for (int c = seeds.lower[1]; c <= seeds.upper[1]; ++c)
            if (taken.taken(r, c)) stack.push_back(ostrel::utility::Point(r, c));
    while (!stack.empty()) {
        const ostrel::utility::Point q = stack.back();
        stack.pop_back();
        const int nr[4] = {q[0] + 1, q[0] - 1, q[0], q[0]};
        const int nc[4] = {q[1], q[1], q[1] + 1, q[1] - 1};
        for (int k = 0; k < 4; ++k) {
            const int r = nr[k], c = nc[k];
            // Ring pixels must be dropped here, before labels, statuses or marks are read, as none
            // of those need cover them.
            if (edit.editFrame(r, c) != 0 || !domain.contains(r, c)) continue;
            if (!marked(labels(r, c)) || !allowed(status(r, c)) || !taken.take(r, c)) continue;
            edit.editBuffer(r, c) = newByte(status(r, c));
            edit.editBox.extendTo(r, c);
            stack.push_back(ostrel::utility::Point(r, c));
        }
    }
}

// A label counts as touched only through a pixel that is inside the area and may be edited.
void Segmentation::markTouchedLabels(const zembra::SelectionArea& area, const StatusArray& status,
                                     const blitz::Array<int32_t, 2>& labels, std::vector<bool>& marks) {
    PixelBox box = floodDomain(imageDomain(), status, labels);
    box.intersect(area.box);
    if (box.isEmpty()) return;
    for (int r = box.lower[0]; r <= box.upper[0]; ++r)
        for (int c = box.lower[1]; c <= box.upper[1]; ++c) {
            const int32_t label = labels(r, c);
            if (area.inside(r, c) && allowed(status(r, c)) && label >= 0 && size_t(label) < marks.size())
                marks[size_t(label)] = true;
        }
}

// Takes every allowed pixel with a marked label, connected to the area or not. Each byte of the
// box is written, with 0 for the rest, so the buffer needs no clearing first.
void Segmentation::selectMarkedLabels(const StatusArray& status, const blitz::Array<int32_t, 2>& labels,
                                      const std::vector<bool>& marks) {
    const PixelBox box = floodDomain(imageDomain(), status, labels);
    if (box.isEmpty()) return;
    for (int r = box.lower[0]; r <= box.upper[0]; ++r)
        for (int c = box.lower[1]; c <= box.upper[1]; ++c) {
            const int32_t label = labels(r, c);
            const bool on = label >= 0 && size_t(label) < marks.size() && marks[size_t(label)];
            if (on && allowed(status(r, c))) {
                edit.editBuffer(r, c) = newByte(status(r, c));
                edit.editBox.extendTo(r, c);
            } else {
                edit.editBuffer(r, c) = 0;
            }
        }
}

}  // namespace classification
