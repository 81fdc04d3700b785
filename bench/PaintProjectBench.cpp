// A painted project made without a person, for project_matte_bench: the
// photo opened at a chosen workspace resolution, statuses painted from its
// known alpha the way a user paints them (Keep on the body, Delete on the
// background, Blend over a band of the given width around every edge), one
// polygon patch with Complex Hair Blending, saved by the document code.
//
//   paint_project_bench IMAGE.png ALPHA_GT.png OUT.qovp FACTOR BAND[:GAP] X,Y X,Y X,Y ...
//
// FACTOR is the workspace resolution (1, 2, 4 or 8), BAND the half width of
// the blend band in image pixels, and the points (image pixels) the patch's
// polygon. With GAP, background within GAP image pixels of an edge is left
// unpainted, as a user who paints Delete only near the frame leaves it.
#include "files/ProjectDocument.h"
#include "model/DocumentHooks.h"
#include "model/GmModel.h"
#include "model/GmStatusArray.h"
#include "model/OvSourceImage.h"
#include "model/PolyRegion.h"
#include "model/SegmentationStuff.h"
#include "model/StreamTypes.h"
#include "model/ZembraThread.h"
#include "values/BlendingStuff.h"
#include "dialogs/OvDialogs.h"

#include "BenchSupport.h"
#include "DocumentBench.h"

#include <QApplication>
#include <QImage>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

// Per working pixel: 1 where the block holds any edge pixel (alpha between
// 0 and 255, or both 0 and 255), 2 all opaque, 0 all transparent.
std::vector<unsigned char> blocks(const bench::Image& truth, int f, int w, int h)
{
    std::vector<unsigned char> out(size_t(w) * size_t(h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            int lo = 255, hi = 0;
            for (int yy = y * f; yy < std::min((y + 1) * f, truth.height); ++yy)
                for (int xx = x * f; xx < std::min((x + 1) * f, truth.width); ++xx) {
                    const int a = truth.pixels[size_t(yy) * size_t(truth.width) + size_t(xx)];
                    lo = std::min(lo, a);
                    hi = std::max(hi, a);
                }
            out[size_t(y) * size_t(w) + size_t(x)] = lo == 255 ? 2 : hi == 0 ? 0 : 1;
        }
    return out;
}

// Chessboard distance of every working pixel to the nearest edge block,
// capped at cap.
std::vector<int> edgeDistance(const std::vector<unsigned char>& kind, int w, int h, int cap)
{
    std::vector<int> rows(kind.size(), cap), out(kind.size(), cap);
    for (int y = 0; y < h; ++y) {
        int d = cap;
        for (int x = 0; x < w; ++x) {
            d = kind[size_t(y) * w + x] == 1 ? 0 : std::min(d + 1, cap);
            rows[size_t(y) * w + x] = d;
        }
        d = cap;
        for (int x = w - 1; x >= 0; --x) {
            d = kind[size_t(y) * w + x] == 1 ? 0 : std::min(d + 1, cap);
            rows[size_t(y) * w + x] = std::min(rows[size_t(y) * w + x], d);
        }
    }
    for (int x = 0; x < w; ++x)
        for (int y = 0; y < h; ++y) {
            int best = cap;
            for (int dy = -cap; dy <= cap; ++dy) {
                const int yy = y + dy;
                if (yy >= 0 && yy < h) best = std::min(best, std::max(std::abs(dy), rows[size_t(yy) * w + x]));
            }
            out[size_t(y) * w + x] = best;
        }
    return out;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 9) {
        std::fprintf(stderr, "usage: %s IMAGE.png ALPHA_GT.png OUT.qovp FACTOR BAND X,Y X,Y X,Y ...\n", argv[0]);
        return 2;
    }
    const int factor = std::atoi(argv[4]);
    int band = 0, gap = 0;
    if (std::sscanf(argv[5], "%d:%d", &band, &gap) < 1) band = 0;
    bench::chooseOffscreenPlatform();
    QApplication app(argc, argv);
    bench::answerDocumentQuestions();

    ZembraThread thread;
    GmModel* model = GmModel::instance();
    {
        QSignalSpy begun(model, &GmModel::sessionHasBegun);
        if (!model->setImages(GmSession::ResetSettings, GmModel::OpenedImage,
                              new OvSourceImage(QString::fromLocal8Bit(argv[1])), nullptr) ||
            !begun.wait(600000) || !bench::idle(thread)) {
            std::fprintf(stderr, "the image did not open\n");
            return 1;
        }
    }
    if (model->resolution() != factor) {
        QSignalSpy begun(model, &GmModel::sessionHasBegun);
        model->setResolution(factor);
        if (!begun.wait(600000) || !bench::idle(thread) || model->resolution() != factor) {
            std::fprintf(stderr, "the workspace resolution was not set\n");
            return 1;
        }
    }
    model->imageSmeg()->analyse();
    if (!bench::idle(thread)) {
        std::fprintf(stderr, "the image was not analysed\n");
        return 1;
    }

    const QImage& current = model->statusArray()->statusImage();
    const int w = current.width(), h = current.height();
    const bench::Image truth = bench::readPng(argv[2], 1);
    const std::vector<unsigned char> kind = blocks(truth, factor, w, h);
    const int reach = std::max(1, (band + factor - 1) / factor);
    const int gapReach = std::max(reach, (gap + factor - 1) / factor);
    const std::vector<int> distance = edgeDistance(kind, w, h, gapReach + 1);
    QImage statuses(w, h, QImage::Format_Grayscale8);
    long counts[4] = {0, 0, 0, 0};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const size_t i = size_t(y) * w + size_t(x);
            const int s = distance[i] <= reach ? 2 : kind[i] == 2 ? 0 : distance[i] <= gapReach ? 3 : 1;
            counts[s]++;
            static const unsigned char byKind[4] = {ZE_KEEP, ZE_DROP, ZE_BLEND, ZE_UNASSIGNED};
            statuses.scanLine(y)[x] = byKind[s];
        }
    model->statusArray()->setPendingStatusImage(statuses);
    if (!bench::idle(thread)) {
        std::fprintf(stderr, "the statuses were not set\n");
        return 1;
    }

    QPointF first;
    std::sscanf(argv[6], "%lf,%lf", &first.rx(), &first.ry());
    auto* patch = new PolyRegion(model, first);
    for (int i = 7; i < argc; ++i) {
        QPointF p;
        std::sscanf(argv[i], "%lf,%lf", &p.rx(), &p.ry());
        patch->polygon().addPoint(p);
    }
    patch->blending().options.isChoices = true;
    patch->startSubSession(nullptr);
    if (!bench::idle(thread)) {
        std::fprintf(stderr, "the patch did not settle\n");
        return 1;
    }
    if (!ProjectDocument::save(model, QString::fromLocal8Bit(argv[3]))) {
        std::fprintf(stderr, "the project was not saved\n");
        return 1;
    }
    std::printf("workspace 1:%d, %d x %d working pixels: keep %ld, drop %ld, blend %ld, unpainted %ld\n", factor, w,
                h, counts[0], counts[1], counts[2], counts[3]);
    model->closeImage();
    bench::idle(thread);
    return 0;
}
