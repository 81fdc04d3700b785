// The title bar a sub-window shows while it is docked (floating windows use
// the window system's): the title, centred, and a close button, on the
// program's blue. Hidden at construction. Main thread only.
#ifndef ORVANE_TITLEWIDGET_H
#define ORVANE_TITLEWIDGET_H

#include <QWidget>

class QLabel;
class TitleButton;

class TitleWidget : public QWidget {
    Q_OBJECT
public:
    static const QColor& background();

    TitleWidget(const QString& title, QWidget* parent);

    void setTitle(const QString& title);
    QString title() const;
    TitleButton* closeButton() const { return button_; }

private:
    QLabel* label_;
    TitleButton* button_;
};

#endif
