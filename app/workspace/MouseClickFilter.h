// Tells single clicks from double clicks on a widget: a release starts a
// wait of the double-click interval; a double click within it cancels the
// single click. Install it as an event filter on the widget and connect its
// signals. It never consumes an event. Main thread only.
#ifndef ORVANE_MOUSECLICKFILTER_H
#define ORVANE_MOUSECLICKFILTER_H

#include <QTimer>

#include <memory>

class QMouseEvent;

class MouseClickFilter : public QTimer {
    Q_OBJECT
public:
    explicit MouseClickFilter(QObject* parent);
    ~MouseClickFilter() override;

    bool eventFilter(QObject* object, QEvent* event) override;

signals:
    // The event is valid only during the emission.
    void singleClick(const QMouseEvent* event);
    void doubleClick(const QMouseEvent* event);

public slots:
    void singleClickTimeout();

private:
    // A copy of the release that may still become a single click.
    std::unique_ptr<QMouseEvent> pending_;
};

#endif
