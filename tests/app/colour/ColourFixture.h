// A colour workspace over a document with the real engine (the command
// thread and the model of DocumentFixture), a stand-in main window, the
// workspace floating, its Color Sampler and a second tool. Torn down after
// each test.
#ifndef ORVANE_COLOURFIXTURE_H
#define ORVANE_COLOURFIXTURE_H

#include "../document/DocumentFixture.h"

#include "model/GmStatusArray.h"
#include "options/colour/ColourDisplay.h"
#include "options/colour/ColourWorkspace.h"
#include "options/colour/ColourWorkspaceSelectTool.h"
#include "workspace/GmTool.h"
#include "workspace/WorkspaceHooks.h"

#include <memory>

// A tool that works without an image, like the sampler.
class PlainTool : public GmTool {
public:
    explicit PlainTool(QWidget* host)
        : GmTool(QStringLiteral("Plain"), QStringLiteral("Plain"), QIcon(), QString(), QString(), nullptr, host,
                 nullptr, nullptr)
    {
        setEnabledSlot();
    }
    bool isUsable() const override { return true; }
    void activate(GmTool*) override {}
    void deactivate(GmTool*) override {}
};

class ColourFixture : public DocumentFixture {
protected:
    void SetUp() override
    {
        DocumentFixture::SetUp();
        WorkspaceHooks::reset();
        main_ = std::make_unique<QWidget>();
        main_->resize(800, 600);
        workspace_ = new ColourWorkspace(QStringLiteral("Color Workspace"), QStringLiteral("Color Workspace"),
                                         main_.get(), QStringLiteral("C"), main_.get());
        workspace_->setFloating(true, true);
        workspace_->resize(479, 295);
        sampler_ = new ColourWorkspaceSelectTool(nullptr, main_.get(), nullptr, nullptr, workspace_);
        pan_ = new PlainTool(main_.get());
    }

    void TearDown() override
    {
        delete sampler_;
        delete pan_;
        main_.reset();
        DocumentFixture::TearDown();
        WorkspaceHooks::reset();
    }

    // Left half red, right half blue-ish, an orange block (also red 255) at
    // the right.
    static OvSourceImage* testImage(int size = 32)
    {
        QImage image(size, size, QImage::Format_RGBA8888);
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x)
                image.setPixelColor(x, y, x < size / 2 ? QColor(255, 0, 0) : QColor(20, 40, 200));
        for (int y = 4; y < 12; ++y)
            for (int x = size - 12; x < size - 4; ++x)
                image.setPixelColor(x, y, QColor(255, 100, 0));
        return new OvSourceImage(image, QStringLiteral("colours"));
    }

    ColourDisplay* display() const { return workspace_->display(); }
    const ColourWorkspaceForm& form() const { return workspace_->form(); }

    std::unique_ptr<QWidget> main_;
    ColourWorkspace* workspace_ = nullptr;
    ColourWorkspaceSelectTool* sampler_ = nullptr;
    PlainTool* pan_ = nullptr;
};

#endif
