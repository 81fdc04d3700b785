// The model waiting for the command queue to drain before it opens a
// session, over the engine stand-in: the busy state ends on every path,
// also when the engine dies while the model waits.
#include "TestCommand.h"

#include "FakeZembra.h"

#include "model/DocumentHooks.h"
#include "model/OvSourceImage.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace {

class ModelWaitTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        fakezembra::reset();
        DocumentHooks::reset();
        DocumentHooks::setBusyHook([this](bool busy) { busy_.append(busy); });
        thread_.reset(new ZembraThread);
    }
    void TearDown() override
    {
        fakezembra::release();
        GmModel::destroyInstance();
        thread_.reset();
        fakezembra::reset();
        DocumentHooks::reset();
    }

    static OvSourceImage* image()
    {
        QImage pixels(16, 16, QImage::Format_RGBA8888);
        pixels.fill(Qt::darkCyan);
        return new OvSourceImage(pixels, QStringLiteral("cyan"));
    }

    std::unique_ptr<ZembraThread> thread_;
    QList<bool> busy_;
    QStringList journal_;
};

TEST_F(ModelWaitTest, EngineDyingWhileTheModelWaitsEndsTheBusyState)
{
    fakezembra::setBlocking(true);
    fakezembra::setAnalyseResult(5);
    TestCommandSetup fatal;
    fatal.name = QStringLiteral("Doomed");
    thread_->submit(new TestCommand(fatal, &journal_));
    ASSERT_TRUE(QTest::qWaitFor([] { return fakezembra::isBlocked(); }, 5000));

    GmModel* model = GmModel::instance();
    QSignalSpy dead(thread_.get(), &ZembraThread::deadLibrary);
    ASSERT_TRUE(model->setImages(GmSession::ResetSettings, 1, image(), nullptr));
    EXPECT_EQ(busy_, QList<bool>{true});
    EXPECT_FALSE(thread_->isOpen());

    fakezembra::setBlocking(false);
    fakezembra::release();
    ASSERT_TRUE(dead.wait(5000));
    ASSERT_TRUE(QTest::qWaitFor([this] { return busy_.size() == 2; }, 5000));
    EXPECT_EQ(busy_, (QList<bool>{true, false}));
    EXPECT_TRUE(thread_->isOpen());
    EXPECT_EQ(model->engine(), nullptr);
    // Closing the document after the engine died still frees it.
    EXPECT_TRUE(model->closeImage());
    EXPECT_EQ(model->sourceImage(), nullptr);
}

}  // namespace
