// A document with a flat 40 x 30 source image at a chosen working resolution,
// and a record of the model's dirty rectangles.
#ifndef ORVANE_SHAPEFIXTURE_H
#define ORVANE_SHAPEFIXTURE_H

#include "model/GmModel.h"
#include "model/OvSourceImage.h"

#include "FakeZembra.h"

#include <gtest/gtest.h>

#include <QImage>

#include <utility>
#include <vector>

class ShapeFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        fakezembra::reset();
        model_ = GmModel::instance();
        QImage flat(40, 30, QImage::Format_RGBA8888);
        flat.fill(Qt::gray);
        GmModel::instance()->setResolution(1);
        GmModel::instance()->setSourceImage(new OvSourceImage(flat, QStringLiteral("flat")));
        // Connected after the image is set, so the list starts without reports from the setup.
        connection_ = QObject::connect(GmModel::instance(), &GmModel::rectDirty,
                                       [this](const ImageRectF& r, DirtyHint hint, PatchPreviewWanted) {
                                           dirty_.emplace_back(r, int(hint));
                                       });
    }
    void TearDown() override
    {
        QObject::disconnect(connection_);
        GmModel::instance()->setSourceImage(nullptr);
        GmModel::instance()->setResolution(1);
    }
    void setResolution(int f)
    {
        GmModel::instance()->setResolution(f);
        // Reports caused by the change itself are dropped, which leaves a test only those of its
        // later edits.
        dirty_.clear();
    }

    GmModel* model_ = nullptr;
    std::vector<std::pair<QRectF, int>> dirty_;
    QMetaObject::Connection connection_;
};

#endif
