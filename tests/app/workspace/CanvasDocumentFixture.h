// A document with the real engine shown on a canvas at zoom 4: mouse events
// go to the canvas widget at image points, as a hand would send them.
#ifndef ORVANE_CANVASDOCUMENTFIXTURE_H
#define ORVANE_CANVASDOCUMENTFIXTURE_H

#include "DocumentFixture.h"
#include "WorkspaceFixture.h"

#include <QApplication>
#include <QMouseEvent>

class CanvasDocumentFixture : public DocumentFixture {
protected:
    void SetUp() override
    {
        DocumentFixture::SetUp();
        WorkspaceHooks::reset();
        window_ = std::make_unique<QWidget>();
        view_ = new ImageView(GmModel::instance(), window_.get());
        window_->resize(500, 400);
        view_->resize(480, 380);
        window_->show();
        // Dark greys: the outlines' yellows stand out against them.
        ASSERT_TRUE(open(twoColourImage(64, 48, QColor(40, 40, 40), QColor(90, 90, 90))));
        view_->zoomToSlot(4.0);
        QCoreApplication::processEvents();
    }
    void TearDown() override
    {
        window_.reset();
        DocumentFixture::TearDown();
        WorkspaceHooks::reset();
    }
    GmZoomWidget* canvas() const { return view_->canvas(); }
    QPoint widgetPoint(const QPointF& image) const
    {
        return canvas()->imageRect().topLeft() + (image * canvas()->zoom()).toPoint();
    }
    void mouse(QEvent::Type type, Qt::MouseButton button, Qt::MouseButtons buttons, const QPointF& image,
               Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        const QPoint at = widgetPoint(image);
        QMouseEvent event(type, at, canvas()->mapToGlobal(at), button, buttons, modifiers);
        QApplication::sendEvent(canvas(), &event);
    }
    void hover(const QPointF& p) { mouse(QEvent::MouseMove, Qt::NoButton, Qt::NoButton, p); }
    void press(const QPointF& p) { mouse(QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, p); }
    void dragTo(const QPointF& p) { mouse(QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, p); }
    void release(const QPointF& p) { mouse(QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, p); }
    void click(const QPointF& p)
    {
        hover(p);
        press(p);
        release(p);
    }
    void drag(const QPointF& from, const QPointF& to)
    {
        hover(from);
        press(from);
        dragTo((from + to) / 2);
        dragTo(to);
        release(to);
    }
    // The canvas painted now (handles get their size from a paint).
    QImage paintCanvas(const QString& screenshot = QString())
    {
        const QImage image = canvas()->grab().toImage();
        if (!screenshot.isEmpty())
            saveScreenshot(image, screenshot);
        return image;
    }
    // Pixels of the image area inside an image rectangle that pass the test.
    template <class Test>
    int countPixels(const QImage& shot, const QRectF& imageRect, Test test) const
    {
        const QRect r = QRect(widgetPoint(imageRect.topLeft()), widgetPoint(imageRect.bottomRight()))
                            .adjusted(-2, -2, 2, 2)
                            .intersected(shot.rect());
        int n = 0;
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                n += test(shot.pixelColor(x, y)) ? 1 : 0;
        return n;
    }
    static bool brightYellow(const QColor& c) { return c.red() > 200 && c.green() > 200 && c.blue() < 80; }

    std::unique_ptr<QWidget> window_;
    ImageView* view_ = nullptr;
};

#endif
