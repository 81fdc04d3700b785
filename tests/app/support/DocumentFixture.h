// A document with the real engine: the command thread, the model and its
// hooks, torn down after each test so that every test starts empty.
#ifndef ORVANE_DOCUMENTFIXTURE_H
#define ORVANE_DOCUMENTFIXTURE_H

#include "TestHelpers.h"

#include "model/DocumentHooks.h"
#include "model/GmModel.h"
#include "model/OvSourceImage.h"
#include "model/ZembraThread.h"
#include "dialogs/OvDialogs.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QSignalSpy>
#include <QTest>

#include <memory>

class DocumentFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        DocumentHooks::reset();
        DocumentHooks::setBusyHook([this](bool busy) { busyCalls_.append(busy); });
        // Boxes are answered, never shown: a refused command says so here.
        OvDialogs::setWarningHook([this](const QString&, const QString& text) { warnings_.append(text); });
        thread_.reset(new ZembraThread);
        model_ = GmModel::instance();
    }

    void TearDown() override
    {
        model_->closeImage();
        waitIdle();
        GmModel::destroyInstance();
        thread_.reset();
        DocumentHooks::reset();
        OvDialogs::setWarningHook({});
    }

    // A left half of one colour and a right half of another: one clear edge.
    static OvSourceImage* twoColourImage(int width, int height, QColor left = QColor(20, 40, 200),
                                         QColor right = QColor(230, 220, 30))
    {
        QImage image(width, height, QImage::Format_RGBA8888);
        image.fill(right);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width / 2; ++x)
                image.setPixelColor(x, y, left);
        return new OvSourceImage(image, QStringLiteral("two colours"));
    }

    // Opens the image as the file handler does and waits for the session.
    bool open(OvSourceImage* image)
    {
        QSignalSpy begun(model_, &GmModel::sessionHasBegun);
        if (!model_->setImages(GmSession::ResetSettings, GmModel::OpenedImage, image, nullptr))
            return false;
        return begun.wait(20000) && waitIdle();
    }

    // Until no command runs or waits.
    bool waitIdle() { return ::waitIdle(thread_.get()); }

    std::unique_ptr<ZembraThread> thread_;
    GmModel* model_ = nullptr;
    QList<bool> busyCalls_;
    QStringList warnings_;
};

#endif
