// Progress reporting inside the engine: stages report a fraction of their
// own range; the range maps it into the whole operation.
#ifndef ZEMBRA_UTILITY_PROGRESS_H
#define ZEMBRA_UTILITY_PROGRESS_H

#include <string>

namespace ostrel {
namespace utility {

class IiUI {
public:
    virtual void progress(float fraction, const std::string& label) = 0;
    virtual ~IiUI() {}
};

// Raised by a progress report that the caller answered with cancel.
struct ZeExCancel {};

struct ProgressRange {
    IiUI* ui;
    float start;
    float end;
    float position;

    ProgressRange() : ui(nullptr), start(0.0f), end(1.0f), position(0.0f) {}
    explicit ProgressRange(IiUI* target) : ui(target), start(0.0f), end(1.0f), position(0.0f) {
        if (ui) ui->progress(start, std::string());
    }
    ProgressRange(IiUI* target, float s, float e, float p) : ui(target), start(s), end(e), position(p) {}

    void report(float t, const std::string& label = std::string()) {
        position = t;
        if (ui) ui->progress((1.0f - t) * start + t * end, label);
    }
    // A report where the range already is: lets a long step hear a cancel
    // without moving the bar.
    void check() { report(position); }
    ProgressRange subRange(float t) {
        ProgressRange r(ui, (1.0f - position) * start + position * end, (1.0f - t) * start + t * end, 0.0f);
        position = t;
        return r;
    }
};

}  // namespace utility
}  // namespace ostrel

#endif
