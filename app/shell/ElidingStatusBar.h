// The main window's status bar: a message too long for the room left of the
// permanent widgets is cut at a word and ends in "…" instead of being
// clipped mid-word; a last word that holds a figure (a factor such as 1:4,
// a percentage) stays after the "…", since it is what the message is about.
// Main thread only.
#ifndef ORVANE_ELIDINGSTATUSBAR_H
#define ORVANE_ELIDINGSTATUSBAR_H

#include <QStatusBar>

class QFontMetrics;

class ElidingStatusBar : public QStatusBar {
    Q_OBJECT
public:
    explicit ElidingStatusBar(QWidget* parent = nullptr);

    // The room the message is written in, as the toolkit measures it: from
    // the left edge to the first permanent widget shown.
    QRect messageRect() const;
    // The current message as it is drawn: whole, or cut at a word.
    QString shownMessage() const;

    // `text` whole where it fits `width`, else cut at a word as above; where
    // not even the first word does, that word is cut, the figure kept.
    static QString elidedAtWord(const QString& text, const QFontMetrics& metrics, int width);

protected:
    void paintEvent(QPaintEvent* event) override;
};

#endif
