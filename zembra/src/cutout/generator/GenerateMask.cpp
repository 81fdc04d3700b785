// Generate Mask's body: the fill, the distances, the passes by patch kind
// and the forced edges, with the statuses restored on every path.
#include "cutout/CutoutGenerator.h"

#include "classification/Segmentation.h"
#include "cutout/AutoFillStage.h"
#include "cutout/MaskGrowStage.h"
#include "cutout/Matte.h"
#include "utility/BytePasses.h"
#include "utility/Convert.h"
#include "utility/FreedPages.h"
#include "utility/RowBands.h"
#include "utility/Views.h"
#include "utility/StatusBits.h"

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <memory>
#include <set>
#include <type_traits>

namespace ostrel {
namespace matting {

using classification::Segmentation;
using classification::UndoStack;
using ostrel::utility::PixelBox;
using ostrel::utility::Point;
using ostrel::utility::ProgressRange;
using ostrel::utility::truncateTo;
using ostrel::utility::viewOf;
typedef CutoutGenerator::Factor Factor;
typedef CutoutGenerator::StatusArray StatusArray;

namespace {

// Whether a pixel is inside a patch's mask; the mask's box is found once.
class InsideMask {
public:
    explicit InsideMask(const MaskRegion& patch)
        : patch_(patch), domain_(patch.hasMask() ? PixelBox::domainOf(patch.mask) : PixelBox::empty()) {}
    bool operator()(int r, int c) const {
        if (!patch_.hasMask()) return true;
        return domain_.contains(r, c) && patch_.mask(r, c) != 0;
    }

private:
    const MaskRegion& patch_;
    PixelBox domain_;
};

unsigned char ratioByte(float ratio) {
    const float clamped = ratio > 0.0f ? std::min(ratio, 1.0f) : 0.0f;
    return (unsigned char)(truncateTo<int>(clamped * 255.0f) & 255);
}

using ostrel::utility::kBytesPerThread;
using ostrel::utility::kPixelsPerThread;
using ostrel::utility::forEachByte;
using ostrel::utility::orOverBytes;

// row(first pixel, step, row) for every row of `box`, as overThreadBands
// runs them. row may touch its own row's pixels only.
template <class Row>
void forEachRow(StatusArray& a, const PixelBox& box, int threads, int64_t perThread, const Row& row) {
    const ptrdiff_t step = a.stride(1);
    ostrel::utility::overThreadBands(box, threads, perThread, [&](int r0, int r1) {
        for (int r = r0; r <= r1; ++r) row(&a(r, box.lower[1]), step, r);
    });
}

// f(pixel, row, column) for every pixel of `box`, as forEachRow. f may
// touch its own pixel only.
template <class F>
void forEachPixel(StatusArray& a, const PixelBox& box, int threads, const F& f) {
    forEachRow(a, box, threads, kPixelsPerThread, [&](unsigned char* p, ptrdiff_t step, int r) {
        for (int c = box.lower[1]; c <= box.upper[1]; ++c, p += step) f(*p, r, c);
    });
}

// Marks the pixels of `box` that `patch` covers as pending, the others not.
void markPending(StatusArray& status, const PixelBox& box, int threads, const MaskRegion& patch) {
    if (!patch.hasMask()) {
        forEachRow(status, box, threads, kBytesPerThread, [&](unsigned char* p, ptrdiff_t step, int) {
            forEachByte(p, step, box.cols(), [](unsigned char& s) { s = (unsigned char)(s | ZE_MASK_PENDING); });
        });
        return;
    }
    const InsideMask inside(patch);
    forEachPixel(status, box, threads, [&](unsigned char& s, int r, int c) {
        s = inside(r, c) ? (unsigned char)(s | ZE_MASK_PENDING) : (unsigned char)(s & ~ZE_MASK_PENDING);
    });
}

// Whether every pixel of `box` is produced afterwards.
bool settle(StatusArray& status, const PixelBox& box, int threads) {
    std::atomic<bool> left(false);
    forEachRow(status, box, threads, kBytesPerThread, [&](unsigned char* p, ptrdiff_t step, int) {
        // The pending pixels become done; a pixel still not done after that
        // leaves its bit set in the OR of the complements.
        const unsigned char open = orOverBytes(p, step, box.cols(), [](unsigned char& s) {
            const unsigned char pend = (unsigned char)(-(unsigned char)((s & ZE_MASK_PENDING) != 0));
            s = (unsigned char)((s & ~(pend & ZE_MASK_PENDING)) | (pend & ZE_MASK_DONE));
            return (unsigned char)~s;
        });
        if (open & ZE_MASK_DONE) left.store(true, std::memory_order_relaxed);
    });
    return !left.load();
}

// Whether any pixel of `box` is not yet produced (has no ZE_MASK_DONE).
bool anyUnsettled(StatusArray& status, const PixelBox& box, int threads) {
    std::atomic<bool> found(false);
    forEachRow(status, box, threads, kBytesPerThread, [&](unsigned char* p, ptrdiff_t step, int) {
        const unsigned char open =
            orOverBytes(p, step, box.cols(), [](unsigned char& s) { return (unsigned char)~s; });
        if (open & ZE_MASK_DONE) found.store(true, std::memory_order_relaxed);
    });
    return found.load();
}

// Clears the working marks of `box`: every bit but the caller's.
void clearMarks(StatusArray& status, const PixelBox& box, int threads) {
    forEachRow(status, box, threads, kBytesPerThread, [&](unsigned char* p, ptrdiff_t step, int) {
        forEachByte(p, step, box.cols(), [](unsigned char& s) { s &= ostrel::utility::kCallerBits; });
    });
}

// Undoes the fills of this call: the newest `groups` groups of `stack`.
void undoFills(Segmentation& seg, UndoStack& stack, int& groups) {
    for (; groups > 0 && stack.undoCount() > 0; --groups) stack.undo(seg);
    groups = 0;
}

// The analysed image at the depth D, for the passes' analysis-size source.
template <class D>
CutoutGenerator::ImageAt<D> analysedAtDepth(const blitz::Array<Segmentation::Rgba, 2>& image) {
    if constexpr (std::is_same<typename D::Channel, unsigned char>::value) {
        return image;
    } else {
        typedef typename D::Channel Channel;
        CutoutGenerator::ImageAt<D> out(image.lbound(), image.extent());
        for (int r = image.lbound(0); r <= image.ubound(0); ++r)
            for (int c = image.lbound(1); c <= image.ubound(1); ++c) {
                const ostrel::utility::Vec<float, 4> v = scaledFloat4(image(r, c), D::FromByte);
                out(r, c) = typename D::Pixel(truncateTo<Channel>(v[0]), truncateTo<Channel>(v[1]),
                                              truncateTo<Channel>(v[2]), truncateTo<Channel>(v[3]));
            }
        return out;
    }
}

template <class D>
class MaskBody {
public:
    typedef typename D::Pixel Pixel;

    MaskBody(CutoutGenerator& generator, Segmentation& seg, blitz::Array<Pixel, 2>& output,
             const blitz::Array<Pixel, 2>& input, const Factor& scale)
        : generator_(generator), seg_(seg), output_(output), input_(input), scale_(scale) {}

    int run(StatusArray& statusIn, const PixelBox* patchBox, CutoutGenerator::EdgeLines& edges, float fillWidth,
            float blendRatio, const CutoutGenerator::MaskRegions& patches, ProgressRange range);

private:
    int passes(float fillWidth, float blendRatio, const CutoutGenerator::MaskRegions& patches, ProgressRange& range);
    void finishFills() {
        if (privateStack_) undoFills(seg_, *stack_, groups_);
    }

    CutoutGenerator& generator_;
    Segmentation& seg_;
    blitz::Array<Pixel, 2>& output_;
    const blitz::Array<Pixel, 2>& input_;
    // From status to output coordinates.
    Factor scale_;
    StatusArray status_;
    PixelBox work_, grown_;
    // The output and the input over the output pixels of the work box.
    blitz::Array<Pixel, 2> outputPart_, inputPart_;
    std::unique_ptr<UndoStack> privateStack_;
    UndoStack* stack_ = nullptr;
    int groups_ = 0;
    bool marks_ = false;
    bool passesRan_ = false;
};

template <class D>
int MaskBody<D>::run(StatusArray& statusIn, const PixelBox* patchBox, CutoutGenerator::EdgeLines& edges,
                     float fillWidth, float blendRatio, const CutoutGenerator::MaskRegions& patches,
                     ProgressRange range) {
    const PixelBox image = seg_.imageDomain();
    const PixelBox statusBox = intersectBoxes(PixelBox::domainOf(statusIn), image);
    if (statusIn.size() == 0 || statusBox.isEmpty()) return 1;
    status_.reference(viewOf(statusIn, statusBox));
    work_ = statusBox;
    if (patchBox && !work_.intersect(*patchBox)) return 1;

    const Point lower(truncateTo<int>(float(work_.lower[0]) * scale_[0]),
                      truncateTo<int>(float(work_.lower[1]) * scale_[1]));
    const Point upper(truncateTo<int>(float(work_.upper[0] + 1) * scale_[0] - 1.0f),
                      truncateTo<int>(float(work_.upper[1] + 1) * scale_[1] - 1.0f));
    PixelBox outBox = PixelBox::fromCorners(lower, upper);
    if (output_.size() == 0 || !outBox.intersect(PixelBox::domainOf(output_))) return 1;
    if (!PixelBox::equals(intersectBoxes(outBox, PixelBox::domainOf(input_)), outBox)) return 1;

    if (PixelBox::equals(work_, image)) {
        stack_ = &seg_.sessionUndoStack();
        // A failure takes back what this call recorded and nothing else.
        stack_->startCall();
    } else {
        privateStack_.reset(new UndoStack(100));
        stack_ = privateStack_.get();
    }
    Point margin;
    for (int a = 0; a < 2; ++a) margin[a] = statusBox.upper[a] / 16 - statusBox.lower[a] / 16;
    grown_ = intersectBoxes(PixelBox(work_.lower[0] - margin[0], work_.lower[1] - margin[1], work_.upper[0] + margin[0],
                                     work_.upper[1] + margin[1]),
                            statusBox);
    outputPart_.reference(viewOf(output_, outBox));
    inputPart_.reference(viewOf(input_, outBox));

    int acc = 0;
    try {
        acc = passes(fillWidth, blendRatio, patches, range);
        if (!passesRan_) {
            finishFills();
            return acc;
        }
        finishFills();
        clearMarks(status_, work_, seg_.workerThreads());
        marks_ = false;
        // A failed matting is a failed call, forced edges or not: the caller
        // keeps its previous cut-out rather than the source under the edges.
        if (acc != 0) return 1;
        for (EdgeLine& e : edges) {
            e.width *= scale_[0];
            for (int j = e.points.lbound(0); j <= e.points.ubound(0); ++j) {
                Float2& p = e.points(j);
                p = Float2((p[0] + 0.5f) * scale_[0], (p[1] + 0.5f) * scale_[1]);
            }
        }
        generator_.profileEdges<D>(outputPart_, inputPart_, status_, scale_, edges);
    } catch (...) {
        // Statuses as they were: no working bit, none of this call's fills.
        // On one thread: on the failure path no thread may be started.
        if (marks_) clearMarks(status_, work_, 1);
        if (privateStack_) {
            undoFills(seg_, *stack_, groups_);
        } else {
            // The session's history as before the call, redo included: the
            // fill's group still holds the redo steps it set aside.
            stack_->rollBackCall(seg_);
            groups_ = 0;
        }
        throw;
    }
    return 0;
}

template <class D>
int MaskBody<D>::passes(float fillWidth, float blendRatio, const CutoutGenerator::MaskRegions& patches,
                        ProgressRange& range) {
    const AutoFillResult fill =
        autoFillStage(seg_, work_, status_, grown_, fillWidth, *stack_, groups_, range.subRange(0.1f));
    if (!fill.dropPresent) {
        outputPart_ = inputPart_;
        return 0;
    }
    if (!fill.keepPresent) {
        for (int r = outputPart_.lbound(0); r <= outputPart_.ubound(0); ++r)
            for (int c = outputPart_.lbound(1); c <= outputPart_.ubound(1); ++c) outputPart_(r, c)[3] = 0;
        return 0;
    }

    std::set<PassKind> kinds{PassKind::Plain};
    CutoutGenerator::MaskRegions list = patches;
    for (const MaskRegion& patch : patches) {
        if (patch.active) {
            kinds = {patch.membrane ? PassKind::Membrane : (patch.choices ? PassKind::Matting : PassKind::Plain)};
            const PixelBox box = intersectBoxes(patch.box, PixelBox::domainOf(status_));
            if (box.isEmpty()) return 1;
            work_ = box;
            if (patch.hasMask()) {
                marks_ = true;
                const InsideMask inside(patch);
                forEachPixel(status_, box, seg_.workerThreads(), [&](unsigned char& s, int r, int c) {
                    s = inside(r, c) ? (unsigned char)(s & ~ZE_MASK_DONE) : (unsigned char)(s | ZE_MASK_DONE);
                });
            }
            list.assign(1, patch);
            // The matting hands back the pixels it cannot matte (no Keep or
            // no Drop under the patch); the plain pass produces those.
            if (patch.choices && !patch.membrane) kinds.insert(PassKind::Plain);
            break;
        }
        if (patch.membrane)
            kinds.insert(PassKind::Membrane);
        else if (patch.choices)
            kinds.insert(PassKind::Matting);
    }
    passesRan_ = true;

    // The blend ratios are read by the plain and membrane passes only: a
    // matting before them does not hold them beside its pyramids.
    StatusArray ratios;
    // Where every pixel has the one ratio, one byte stands for all of them.
    unsigned char sameRatio = 0;
    auto makeRatios = [&] {
        const unsigned char whole = ratioByte(blendRatio);
        const bool same = std::all_of(list.begin(), list.end(), [&](const MaskRegion& patch) {
            return intersectBoxes(work_, patch.box).isEmpty() || ratioByte(patch.blendRatio) == whole;
        });
        if (same) {
            sameRatio = whole;
            blitz::GeneralArrayStorage<2> storage;
            storage.base() = work_.lower;
            ratios.reference(StatusArray(&sameRatio, blitz::shape(work_.rows(), work_.cols()), blitz::shape(0, 0),
                                         blitz::neverDeleteData, storage));
            return;
        }
        ratios.resize(blitz::Range(work_.lower[0], work_.upper[0]), blitz::Range(work_.lower[1], work_.upper[1]));
        forEachPixel(ratios, work_, seg_.workerThreads(), [&](unsigned char& ratio, int, int) { ratio = whole; });
        for (const MaskRegion& patch : list) {
            const PixelBox box = intersectBoxes(work_, patch.box);
            if (box.isEmpty()) continue;
            const unsigned char value = ratioByte(patch.blendRatio);
            const InsideMask inside(patch);
            forEachPixel(ratios, box, seg_.workerThreads(), [&](unsigned char& ratio, int r, int c) {
                if (inside(r, c)) ratio = value;
            });
        }
    };
    // The growth ratios are read by the plain and membrane passes only, and
    // they read the keep and drop bits, which no pass changes: a matting
    // alone never holds them, and one before the others does not hold them
    // beside its palettes.
    GrowthRatios growth;
    ProgressRange growing = range.subRange(0.2f);
    bool grown = false;

    const bool sameExtent = input_.extent(0) == seg_.analysedImage().extent(0) &&
                            input_.extent(1) == seg_.analysedImage().extent(1);
    // The analysis-size source: the input itself at the analysed size, else
    // the analysed image brought to the output depth once.
    blitz::Array<Pixel, 2> analysisSource;
    // A membrane pass reads the growth after the plain pass only when the
    // plain pass comes first, as it does with hair; otherwise the plain pass
    // frees the growth once read, before it builds its pyramids.
    const bool growthAfterPlain = kinds.count(PassKind::Matting) != 0 && kinds.count(PassKind::Membrane) != 0;
    auto core = [&](const PixelBox& box, PassKind mode, const MaskRegion& patch, ProgressRange sub) {
        // The growth first: its walk's scratch is gone before the ratios come.
        if (!grown) {
            growth.reference(growthRatios(viewOf(status_, work_), seg_.workerThreads(), growing));
            grown = true;
        }
        if (ratios.size() == 0) makeRatios();
        if (analysisSource.size() == 0)
            analysisSource.reference(sameExtent ? input_ : analysedAtDepth<D>(seg_.analysedImage()));
        GrowthRatios* release = mode == PassKind::Plain && !growthAfterPlain ? &growth : nullptr;
        return generator_.maskCore<D>(outputPart_, inputPart_, analysisSource, status_, box, fill, scale_, ratios,
                                      growth, mode, patch, sub, release);
    };
    int acc = 0;
    marks_ = true;
    const MaskRegion blank;
    auto plainPass = [&](ProgressRange sub) {
        forEachPixel(status_, work_, seg_.workerThreads(), [](unsigned char& s, int, int) { s |= ZE_MASK_PENDING; });
        acc |= core(work_, PassKind::Plain, blank, sub);
    };
    // A checked matting falls back on the plain result, pixel by pixel,
    // wherever its colour pair is not to be trusted: the plain pass then
    // produces every pixel before it, once. Its distances are not held
    // beside the matting's pyramids unless a membrane pass still reads
    // them. With a membrane pass it comes first, as that pass reads the
    // growth after it; otherwise the first checked matting asks for it.
    bool plainDone = false;
    auto plainBefore = [&](ProgressRange sub) {
        plainPass(sub);
        forEachPixel(status_, work_, seg_.workerThreads(),
                     [](unsigned char& s, int, int) { s = (unsigned char)(s & ~ZE_MASK_PENDING); });
        if (kinds.count(PassKind::Membrane) == 0) {
            ratios.free();
            growth.free();
            analysisSource.free();
            ostrel::utility::returnFreedPages();
        }
        plainDone = true;
    };
    if (growthAfterPlain) plainBefore(range.subRange(0.25f));
    // Once the whole box is produced it stays so: no later pass unsettles.
    bool allDone = false;
    for (PassKind kind : kinds) {
        if (kind == PassKind::Plain) {
            if (plainDone) {
                // Produced already: what the patches left only settles.
                forEachPixel(status_, work_, seg_.workerThreads(),
                             [](unsigned char& s, int, int) { s |= ZE_MASK_PENDING; });
                settle(status_, work_, seg_.workerThreads());
                continue;
            }
            // It comes last and produces only the pixels the patches left;
            // when they left none, it and its distances would be wasted.
            if (kinds.size() > 1 && (allDone || !anyUnsettled(status_, work_, seg_.workerThreads()))) continue;
            plainPass(range.subRange(0.9f));
            settle(status_, work_, seg_.workerThreads());
            continue;
        }
        const float n = float(list.size());
        for (size_t i = 0; i < list.size(); ++i) {
            const MaskRegion& patch = list[i];
            if (kind == PassKind::Matting ? !patch.choices : !patch.membrane) continue;
            const PixelBox box = intersectBoxes(patch.box, work_);
            if (box.isEmpty()) continue;
            markPending(status_, box, seg_.workerThreads(), patch);
            if (kind == PassKind::Matting) {
                // The patch's pending marks go back after the plain pass.
                const matting::PlainResult plainResult = [&](ProgressRange sub) {
                    if (!plainDone) {
                        plainBefore(sub);
                        markPending(status_, box, seg_.workerThreads(), patch);
                    }
                    return 0;
                };
                acc |= computeMatte<D>(inputPart_, status_, outputPart_, box, scale_, patch, seg_.workerThreads(),
                                       range.subRange(0.5f * float(i + 1) / n), plainResult);
            } else {
                acc |= core(box, PassKind::Membrane, patch, range.subRange(0.75f));
            }
            if (settle(status_, box, seg_.workerThreads()) && PixelBox::equals(box, work_)) allDone = true;
        }
    }
    return acc;
}

}  // namespace

template <class D>
int CutoutGenerator::generateMask(ImageAt<D>& output, const ImageAt<D>& input, StatusArray& status,
                                  const PixelBox* patch, const Factor& k, EdgeLines edges, float fillWidth,
                                  float blendRatio, MaskRegions& patches, ProgressRange range) {
    return MaskBody<D>(*this, seg_, output, input, k).run(status, patch, edges, fillWidth, blendRatio, patches, range);
}

template int CutoutGenerator::generateMask<Depth8>(ImageAt<Depth8>&, const ImageAt<Depth8>&, StatusArray&,
                                                   const PixelBox*, const Factor&, EdgeLines, float, float,
                                                   MaskRegions&, ProgressRange);
template int CutoutGenerator::generateMask<Depth16>(ImageAt<Depth16>&, const ImageAt<Depth16>&, StatusArray&,
                                                    const PixelBox*, const Factor&, EdgeLines, float, float,
                                                    MaskRegions&, ProgressRange);
template int CutoutGenerator::generateMask<Depth15>(ImageAt<Depth15>&, const ImageAt<Depth15>&, StatusArray&,
                                                    const PixelBox*, const Factor&, EdgeLines, float, float,
                                                    MaskRegions&, ProgressRange);

}  // namespace matting
}  // namespace ostrel
