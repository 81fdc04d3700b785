// How fast Analyse Image answers a cancel: the longest wait between two
// progress calls of a full run (and every stretch over 0.15 s), and the time
// from a cancel request to the call's return when the cancel comes at a few
// moments of the run.
//
//   cancel_bench IMAGE.png [THREADS]
#include "BenchSupport.h"
#include "zembra.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

using bench::check;
using bench::wallSeconds;

namespace {

double g_start = 0.0;
double g_cancelAfter = -1.0;  // seconds from the start; below 0: never
double g_cancelledAt = -1.0;
std::vector<double> g_calls;
std::vector<int> g_percents;

int progress(int percent, void*) {
    const double now = wallSeconds() - g_start;
    g_calls.push_back(now);
    g_percents.push_back(percent);
    if (g_cancelAfter >= 0.0 && now >= g_cancelAfter) {
        if (g_cancelledAt < 0.0) g_cancelledAt = now;
        return 2;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s IMAGE.png [THREADS]\n", argv[0]);
        return 2;
    }
    if (argc > 2) setenv("ZEMBRA_THREADS", argv[2], 1);
    bench::Image img = bench::readPng(argv[1], 4);
    std::printf("%s: %d x %d (%.2f MP), threads %s\n", argv[1], img.width, img.height,
                double(img.width) * img.height / 1e6, argc > 2 ? argv[2] : "all");
    ZeEngine* engine = ZeInit();
    double fullRun = 0.0;

    {
        ZeSession* session =
            ZeBeginSession(engine, img.width, img.height, img.width * 4, ZE_FORMAT_RGBA8, img.pixels.data());
        g_calls.clear();
        g_percents.clear();
        g_cancelAfter = -1.0;
        g_start = wallSeconds();
        check(ZeAnalyseImage(session, progress), "ZeAnalyseImage");
        const double total = wallSeconds() - g_start;
        fullRun = total;
        double gap = g_calls.empty() ? total : g_calls.front();
        size_t at = 0;
        for (size_t i = 1; i < g_calls.size(); ++i)
            if (g_calls[i] - g_calls[i - 1] > gap) {
                gap = g_calls[i] - g_calls[i - 1];
                at = i;
            }
        std::printf("full run %.2f s, %zu progress calls, longest gap %.3f s (before the call at %d %%)\n", total,
                    g_calls.size(), gap, g_percents.empty() ? -1 : g_percents[at]);
        // Every stretch over 0.15 s, with the percentages around it, to find
        // the stage.
        double last = 0.0;
        int lastPercent = -1;
        for (size_t i = 0; i <= g_calls.size(); ++i) {
            const double t = i < g_calls.size() ? g_calls[i] : total;
            if (t - last > 0.15)
                std::printf("  gap %.3f s from %.3f s (%d %%) to %.3f s (%d %%)\n", t - last, last, lastPercent, t,
                            i < g_calls.size() ? g_percents[i] : -1);
            last = t;
            if (i < g_calls.size()) lastPercent = g_percents[i];
        }
        ZeEndSession(session);
    }

    // Cancels at fixed times, then at shares of the full run, so that every
    // stage is met whatever the machine's speed.
    std::vector<double> moments = {0.2, 0.5, 1.0, 2.0, 4.0};
    for (double share : {0.1, 0.25, 0.4, 0.55, 0.7, 0.85}) moments.push_back(share * fullRun);
    double worst = 0.0;
    for (double after : moments) {
        ZeSession* session =
            ZeBeginSession(engine, img.width, img.height, img.width * 4, ZE_FORMAT_RGBA8, img.pixels.data());
        g_calls.clear();
        g_percents.clear();
        g_cancelAfter = after;
        g_cancelledAt = -1.0;
        g_start = wallSeconds();
        const int status = ZeAnalyseImage(session, progress);
        const double end = wallSeconds() - g_start;
        if (g_cancelledAt < 0.0) {
            std::printf("cancel from %.2f s: the run ended first (status %d, %.2f s)\n", after, status, end);
        } else {
            // The cancel is asked for at `after`; the engine hears it at the
            // next progress call and returns some time later.
            const double answer = end - after;
            worst = std::max(worst, answer);
            std::printf("cancel from %.2f s: heard at %.3f s (%d %%), returned %d at %.3f s: %.3f s after the request\n",
                        after, g_cancelledAt, g_percents.back(), status, end, answer);
        }
        ZeEndSession(session);
    }
    std::printf("longest cancel answer %.3f s\n", worst);
    ZeFinish(engine);
    return 0;
}
