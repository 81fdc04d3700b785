// The panels in the program's own sub-window font while an object of this
// class lives: one point smaller, as the application object sets it, so the
// docked column of four panels fits a 768-pixel screen as it does in the
// program.
#ifndef ORVANE_PROGRAMPANELFONT_H
#define ORVANE_PROGRAMPANELFONT_H

#include <QApplication>
#include <QFont>

class ProgramPanelFont {
public:
    ProgramPanelFont() : normal_(QApplication::font("GmSubWindow"))
    {
        QFont smaller = QApplication::font();
        smaller.setPointSize(smaller.pointSize() - 1);
        QApplication::setFont(smaller, "GmSubWindow");
    }
    ~ProgramPanelFont() { QApplication::setFont(normal_, "GmSubWindow"); }
    ProgramPanelFont(const ProgramPanelFont&) = delete;
    ProgramPanelFont& operator=(const ProgramPanelFont&) = delete;

private:
    QFont normal_;
};

#endif
