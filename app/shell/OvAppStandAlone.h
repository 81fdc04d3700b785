// The application object of the program itself: OvApp plus the program's
// side of the plug-in hand-over. In the hand-over modes it reads the layer
// (shared memories or a control file and its PNG) before the main window is
// built, and writes the cut-out back as the main window closes (or, failing
// that, when it is destroyed): only for the hand-off status Apply, and never
// when the run ends by an exception.
// Main thread only.
#ifndef ORVANE_OVAPPSTANDALONE_H
#define ORVANE_OVAPPSTANDALONE_H

#include "shell/OvApp.h"
#include "shell/PluginHandOver.h"

#include <memory>

class OvAppStandAlone : public OvApp {
    Q_OBJECT
public:
    explicit OvAppStandAlone(int startMode);
    // Writes the result back, then closes the inherited handles.
    ~OvAppStandAlone() override;

    // OvApp::init, the hand-over's images, then the main window. A hand-over
    // that cannot be read throws before any window is made.
    void init(int& argc, char** argv) override;
    OvSourceImage* sourceImage() const override { return source_; }
    OvSourceImage* blendImage() const override { return blend_; }
    bool cutoutDiffersFromHandOver() const override { return handOver_.resultDiffersFromHandOver(); }
    void writeHandOverResult() override;

private:
    void readHandOver(const QStringList& arguments);

    PluginHandOver handOver_;
    // Held here until the document model has taken them.
    std::unique_ptr<OvSourceImage> ownedSource_;
    std::unique_ptr<OvSourceImage> ownedBlend_;
    OvSourceImage* source_ = nullptr;
    OvSourceImage* blend_ = nullptr;
    int exceptionsAtStart_;
    bool resultWritten_ = false;
};

#endif
