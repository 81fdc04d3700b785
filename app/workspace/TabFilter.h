// Turns Tab and Shift+Tab over the view, the workspace or the canvas into the
// main window's command that hides or shows the panels, instead of moving
// the focus. Main thread only.
#ifndef ORVANE_TABFILTER_H
#define ORVANE_TABFILTER_H

#include <QObject>

class TabFilter : public QObject {
    Q_OBJECT
public:
    // Connects tabPressed to the main window's tabPressed(bool) slot when the
    // main window has one.
    explicit TabFilter(QObject* parent);

    bool eventFilter(QObject* watched, QEvent* event) override;

signals:
    // false for Tab, true for Shift+Tab.
    void tabPressed(bool shift);
};

#endif
