// The toolkit application object: a QApplication that also holds the splash
// screen and passes the desktop's file-open requests to the main window.
// Main thread only.
#ifndef ORVANE_OVAPPLICATION_H
#define ORVANE_OVAPPLICATION_H

#include <QApplication>
#include <QString>

class QSplashScreen;

class OvApplication : public QApplication {
    Q_OBJECT
public:
    // argc must outlive the object (the toolkit keeps the reference).
    OvApplication(int& argc, char** argv);
    // Deletes a splash screen that is still present.
    ~OvApplication() override;

    // Takes ownership; null removes it without deleting it.
    void setSplashScreen(QSplashScreen* splash) { splash_ = splash; }
    QSplashScreen* splashScreen() const { return splash_; }
    // The path of the last file-open request.
    const QString& lastFileOpenPath() const { return lastFileOpenPath_; }

    // A file-open request goes to the main window's file handler once the
    // window exists; everything else to QApplication.
    bool event(QEvent* event) override;
    // What a file-open request does: a ".qovx" control file becomes the
    // current one and is read (a failure is shown, never thrown), any other
    // file goes to the file handler. False, and nothing done, while there is
    // no main window.
    static bool openFileRequest(const QString& path);

private:
    QString lastFileOpenPath_;
    QSplashScreen* splash_ = nullptr;
};

#endif
