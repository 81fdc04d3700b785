#include "shell/OvApplication.h"

#include "files/FileHandler.h"
#include "files/HostLink.h"
#include "shell/AppLogger.h"
#include "shell/OvMainWindow.h"

#include <QFileOpenEvent>
#include <QSplashScreen>

OvApplication::OvApplication(int& argc, char** argv) : QApplication(argc, argv)
{
}

OvApplication::~OvApplication()
{
    delete splash_;
}

bool OvApplication::event(QEvent* event)
{
    if (event->type() == QEvent::FileOpen && OvMainWindow::instance()) {
        lastFileOpenPath_ = static_cast<QFileOpenEvent*>(event)->file();
        if (lastFileOpenPath_.endsWith(QStringLiteral(".qovx"), Qt::CaseInsensitive)) {
            openControlFile(lastFileOpenPath_);
        } else if (FileHandler* handler = OvMainWindow::instance()->fileHandler()) {
            handler->loadFile(lastFileOpenPath_);
        }
        return true;
    }
    return QApplication::event(event);
}
