// Cut-out quality of a saved project as the program makes it: open the
// project through the document code, create the cut-out (what Ctrl+U
// does), save it as PNG through the blend image and score its alpha
// against a known alpha.
//
//   project_matte_bench PROJECT.qovp ALPHA_GT.png OUT.png [saved|on|off]
//
// The last argument sets every patch's Complex Hair Blending before the
// cut-out: as saved (the default), on or off. Prints what the engine is
// handed (working factor, status image, the blend width, each patch's
// rectangle and kind), the time of the cut-out and SAD (sum over all
// pixels of |alpha - truth|, alpha in 0..1, divided by 1000), also split by
// the status painted over each pixel, inside and outside the patches, and
// the background left opaque inside the patches: the pixels of alpha at
// least 128 whose true alpha is at most 25, and their largest connected area.
#include "files/ProjectDocument.h"
#include "model/ArrowTarget.h"
#include "model/DocumentHooks.h"
#include "model/GmModel.h"
#include "model/GmRegion.h"
#include "model/GmStatusArray.h"
#include "model/OvSourceImage.h"
#include "model/SegmentationStuff.h"
#include "model/StreamTypes.h"
#include "model/ZeCmdGenerateMask.h"
#include "model/ZembraThread.h"
#include "values/BlendingStuff.h"
#include "dialogs/OvDialogs.h"

#include "BenchSupport.h"
#include "DocumentBench.h"

#include <QApplication>
#include <QImage>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

bool analysed(GmModel* model)
{
    const ZeSession* session = model->imageSmeg()->analysisSession();
    return session && session->outlines;
}

void describe(GmModel* model)
{
    const QImage& statuses = model->statusArray()->statusImage();
    long counts[5] = {0, 0, 0, 0, 0};  // unassigned, keep, drop, blend, other
    for (int y = 0; y < statuses.height(); ++y) {
        const uchar* row = statuses.constScanLine(y);
        for (int x = 0; x < statuses.width(); ++x) {
            const int s = row[x] & 0x0F;
            counts[s == ZE_UNASSIGNED ? 0 : s == ZE_KEEP ? 1 : s == ZE_DROP ? 2 : s == ZE_BLEND ? 3 : 4]++;
        }
    }
    const QImage& full = model->sourceImage()->fullImage();
    std::printf("image %d x %d, working factor %d, status image %d x %d\n", full.width(), full.height(),
                model->resolution(), statuses.width(), statuses.height());
    std::printf("statuses: unassigned %ld, keep %ld, drop %ld, blend %ld, other %ld\n", counts[0], counts[1],
                counts[2], counts[3], counts[4]);
    const BlendingOptions& image = model->imageBlendage()->options;
    std::printf("image blending: blend width %.3f, ratio %.3f\n", double(image.autoBlueWidth),
                double(image.blendRatio));
    for (ArrowTarget* target : model->regions()) {
        GmRegion* region = target->asRegion();
        if (!region)
            continue;
        const QImage* mask = region->maskImage();
        const BlendingOptions& o = region->blending().options;
        std::printf("patch: mask %d,%d %dx%d (working pixels), hair %d (palettes %.3f %.3f), edge %d\n",
                    mask ? mask->offset().x() : -1, mask ? mask->offset().y() : -1, mask ? mask->width() : 0,
                    mask ? mask->height() : 0, int(o.isChoices), double(o.choices1), double(o.choices2),
                    int(o.isMembrane));
    }
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s PROJECT.qovp ALPHA_GT.png OUT.png [saved|on|off]\n", argv[0]);
        return 2;
    }
    const char* hair = argc > 4 ? argv[4] : "saved";
    bench::chooseOffscreenPlatform();
    QApplication app(argc, argv);
    bench::answerDocumentQuestions();

    ZembraThread thread;
    GmModel* model = GmModel::instance();
    {
        bench::Timer t;
        if (!ProjectDocument::load(GmModel::instance(), QString::fromLocal8Bit(argv[1])) || !bench::idle(thread)) {
            std::fprintf(stderr, "the project did not open\n");
            return 1;
        }
        // What the edge-finding panel does when the session has begun.
        model->imageSmeg()->analyse();
        if (!bench::idle(thread) || !analysed(model)) {
            std::fprintf(stderr, "the image was not analysed\n");
            return 1;
        }
        t.print("open and analyse", 24);
    }
    if (std::strcmp(hair, "saved") != 0) {
        for (ArrowTarget* target : model->regions())
            if (GmRegion* region = target->asRegion())
                region->blending().options.isChoices = std::strcmp(hair, "on") == 0;
    }
    describe(model);
    {
        bench::Timer t;
        model->submit(ZeCmdGenerateMask::wholeImage(model));
        // A whole-image cut-out that succeeded marks the document state it was made from.
        if (!bench::idle(thread) || model->cutoutGeneration() != thread.changeCounter()) {
            std::fprintf(stderr, "the cut-out failed\n");
            return 1;
        }
        t.print("create cut-out", 24);
    }
    OvSourceImage* blend = model->blendImage();
    blend->setFileName(QString::fromLocal8Bit(argv[3]));
    blend->setFileType(OvSourceImage::PngFile);
    if (!blend->save()) {
        std::fprintf(stderr, "the cut-out was not saved\n");
        return 1;
    }

    const bench::Image out = bench::readPng(argv[3], 4);
    const bench::Image truth = bench::readPng(argv[2], 1);
    if (out.width != truth.width || out.height != truth.height) {
        std::fprintf(stderr, "the cut-out's size differs from the truth's\n");
        return 1;
    }
    // The error split by the status painted over each pixel (its working
    // pixel) and by whether a patch covers it.
    const QImage& statuses = model->statusArray()->statusImage();
    const int f = model->resolution();
    QImage patches(statuses.size(), QImage::Format_Grayscale8);
    patches.fill(0);
    for (ArrowTarget* target : model->regions()) {
        GmRegion* region = target->asRegion();
        const QImage* mask = region ? region->maskImage() : nullptr;
        for (int y = 0; mask && y < mask->height(); ++y)
            for (int x = 0; x < mask->width(); ++x) {
                const QPoint at = mask->offset() + QPoint(x, y);
                if (mask->constScanLine(y)[x] && patches.rect().contains(at))
                    patches.scanLine(at.y())[at.x()] = 1;
            }
    }
    const char* names[4] = {"unassigned", "keep", "drop", "blend"};
    double sad = 0.0, parts[2][4] = {};
    for (int y = 0; y < out.height; ++y)
        for (int x = 0; x < out.width; ++x) {
            const size_t i = size_t(y) * size_t(out.width) + size_t(x);
            double e = out.pixels[i * 4 + 3] / 255.0 - truth.pixels[i] / 255.0;
            e = e < 0 ? -e : e;
            sad += e;
            const int sx = std::min(x / f, statuses.width() - 1), sy = std::min(y / f, statuses.height() - 1);
            const int s = statuses.constScanLine(sy)[sx] & 0x0F;
            const int kind = s & ZE_KEEP ? 1 : s & ZE_DROP ? 2 : s & ZE_BLEND ? 3 : 0;
            parts[patches.constScanLine(sy)[sx] ? 1 : 0][kind] += e;
        }
    for (int inside = 1; inside >= 0; --inside) {
        std::printf("%s patches:", inside ? "inside" : "outside");
        for (int kind = 0; kind < 4; ++kind)
            std::printf("  %s %.1f", names[kind], parts[inside][kind] / 1000.0);
        std::printf("\n");
    }
    // Blocks of background left partly opaque inside the patches.
    std::vector<uint8_t> inside(size_t(out.width) * size_t(out.height));
    for (int y = 0; y < out.height; ++y)
        for (int x = 0; x < out.width; ++x) {
            const int sx = std::min(x / f, statuses.width() - 1), sy = std::min(y / f, statuses.height() - 1);
            inside[size_t(y) * size_t(out.width) + size_t(x)] = patches.constScanLine(sy)[sx];
        }
    const bench::FalseOpaque blocks =
        bench::falseOpaque(out.width, out.height, out.pixels.data() + 3, 4, truth.pixels.data(), inside);
    std::printf("background opaque inside patches (alpha >= 128, truth <= 25): %ld pixels, largest area %ld\n",
                blocks.pixels, blocks.largest);
    std::printf("hair %s: SAD %.2f\n", hair, sad / 1000.0);
    model->closeImage();
    bench::idle(thread);
    return 0;
}
