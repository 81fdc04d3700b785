// The options panel: the current tool's icon and its options page. One
// shared panel serves every tool; a page joins the panel's stack the first
// time its tool is selected and stays there. Main thread only.
#ifndef ORVANE_TOOLOPTIONS_H
#define ORVANE_TOOLOPTIONS_H

#include <QSize>
#include <QWidget>

class GmTool;
class QLabel;
class QStackedWidget;

class ToolOptions : public QWidget {
    Q_OBJECT
public:
    ToolOptions();

    // Shows the tool's icon, its page and its help; title := display name.
    void showToolPage(GmTool* tool);

    QLabel* iconLabel() const { return iconLabel_; }
    QStackedWidget* pageStack() const { return pageStack_; }

private:
    QLabel* iconLabel_;
    QSize iconSize_{20, 20};
    QStackedWidget* pageStack_;
};

#endif
