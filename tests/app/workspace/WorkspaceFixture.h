// A document with a synthetic source image, a view in a test window, and
// hooks that record beeps instead of sounding them.
#ifndef ORVANE_WORKSPACEFIXTURE_H
#define ORVANE_WORKSPACEFIXTURE_H

#include "model/GmModel.h"
#include "model/OvSourceImage.h"
#include "workspace/GmZoomWidget.h"
#include "workspace/ImageView.h"
#include "workspace/OvWorkspace.h"
#include "workspace/WorkspaceHooks.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QScrollBar>
#include <QWidget>

#include <memory>

inline void installTestImage(int width, int height, const QColor& colour = Qt::gray)
{
    QImage image(width, height, QImage::Format_RGBA8888);
    image.fill(colour);
    GmModel::instance()->setSourceImage(new OvSourceImage(image, QStringLiteral("test")));
}

inline void removeTestImage()
{
    GmModel::instance()->setSourceImage(nullptr);
}

// Saved under the build folder for a person to look at; never compared.
inline void saveScreenshot(const QImage& image, const QString& name)
{
    const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/screenshots");
    QDir().mkpath(folder);
    image.save(folder + QLatin1Char('/') + name);
}

class ViewFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        WorkspaceHooks::reset();
        WorkspaceHooks::beep = [this] { ++beeps_; };
        window_ = std::make_unique<QWidget>();
        view_ = new ImageView(GmModel::instance(), window_.get());
        window_->addActions(view_->tabActions());
    }
    void TearDown() override
    {
        window_.reset();
        removeTestImage();
        GmModel::instance()->setResolution(1);
        WorkspaceHooks::reset();
    }
    // Shows the view with a viewport of exactly the given size, whatever
    // image comes later (the scroll bars, shown only as needed in the
    // program, are kept on so that they never take from it).
    void showWithViewport(const QSize& port)
    {
        view_->workspace()->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        view_->workspace()->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        window_->resize(port + QSize(200, 200));
        view_->resize(port + QSize(100, 100));
        window_->show();
        QCoreApplication::processEvents();
        const QSize delta = port - view_->workspace()->viewport()->size();
        view_->resize(view_->size() + delta);
        QCoreApplication::processEvents();
    }
    GmZoomWidget* canvas() const { return view_->canvas(); }

    std::unique_ptr<QWidget> window_;
    ImageView* view_ = nullptr;
    int beeps_ = 0;
};

#endif
