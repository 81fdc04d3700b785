/*
 * Routes the desktop's file-open events to the main window and takes the splash screen down with
 * the application. event() picks out these requests, keeps the path and hands it to
 * openFileRequest(), which sorts control files from other files by extension.
 */
#include "shell/OvApplication.h"

#include "files/FileHandler.h"
#include "files/HostLink.h"
#include "product/AppLogger.h"
#include "shell/OvMainWindow.h"

#include <QFileOpenEvent>
#include <QSplashScreen>

OvApplication::OvApplication(int& argc, char** argv) : QApplication(argc, argv)
{
}

OvApplication::~OvApplication()
{
    // Runs before the QApplication base is torn down, as a widget must not outlive the application
    // object.
    delete splash_;
}

bool OvApplication::event(QEvent* event)
{
    if (event->type() == QEvent::FileOpen && OvMainWindow::instance()) {
        lastFileOpenPath_ = static_cast<QFileOpenEvent*>(event)->file();
        return openFileRequest(lastFileOpenPath_);
    }
    return QApplication::event(event);
}

bool OvApplication::openFileRequest(const QString& path)
{
    OvMainWindow* window = OvMainWindow::instance();
    if (!window)
        return false;
    if (path.endsWith(QStringLiteral(".qovx"), Qt::CaseInsensitive)) {
        openControlFile(path);
    } else if (FileHandler* handler = window->fileHandler()) {
        handler->loadFile(path);
    }
    // Also true when the window exists but has no file handler, as early in its construction; the
    // path is then dropped.
    return true;
}
