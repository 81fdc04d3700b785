// The scroll area a shrinkable panel's contents sit in. Its size hint is the
// contents' own, so a panel with room shows them whole; its minimum is small,
// so the program can make the panel smaller than its contents where the
// screen has no room for them, and they scroll. A limit caps the size hint:
// a panel of fixed size, whose layout follows the hint, shrinks with it.
// Main thread only.
#ifndef ORVANE_PANELSCROLLAREA_H
#define ORVANE_PANELSCROLLAREA_H

#include <QScrollArea>

class PanelScrollArea : public QScrollArea {
public:
    explicit PanelScrollArea(QWidget* parent = nullptr);

    // The most the area asks for; an invalid size: no limit.
    void setLimit(const QSize& limit);
    QSize limit() const { return limit_; }
    // The size that shows the contents whole, without scroll bars.
    QSize fullSizeHint() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

private:
    QSize limit_;
};

#endif
