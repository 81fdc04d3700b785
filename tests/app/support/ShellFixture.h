// A fixture for the program's shell: private temporary, user-settings and
// machine-settings folders, answered boxes and dialogs, and a main window
// that is closed and freed after each test.
#ifndef ORVANE_SHELLFIXTURE_H
#define ORVANE_SHELLFIXTURE_H

#include "BlockingCommand.h"
#include "TestHelpers.h"

#include "model/GmModel.h"
#include "model/OvSourceImage.h"
#include "model/ZeCmdGenerateMask.h"
#include "model/ZembraThread.h"
#include "product/AppIdentity.h"
#include "product/AppLogger.h"
#include "shell/DistributorCustomisation.h"
#include "shell/HelpPages.h"
#include "shell/OvMainWindow.h"
#include "dialogs/ShellPrompts.h"
#include "workspace/GmTool.h"

#include "QtPrinters.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QMouseEvent>
#include <QPointer>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QUrl>

#include <deque>

#include <ostream>


struct ShownMessage {
    QMessageBox::Icon icon;
    QString title;
    QString text;
};

class ShellFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        savedTmp_ = qgetenv("TMPDIR");
        QDir(temp_.path()).mkpath(QStringLiteral("tmp"));
        qputenv("TMPDIR", QFile::encodeName(path(QStringLiteral("tmp"))));
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, path(QStringLiteral("user")));
        QSettings::setPath(QSettings::NativeFormat, QSettings::SystemScope, path(QStringLiteral("system")));
        QCoreApplication::setOrganizationName(organisationName());
        QCoreApplication::setApplicationName(applicationName());
        setDistributorCustomisation(DistributorCustomisation());
        // The update and news checks of a started program stay on this machine.
        QSettings().setValue(QStringLiteral("ProductWebRoot"), QStringLiteral("http://127.0.0.1:9/"));
        QSettings().setValue(QStringLiteral("MakerWebRoot"), QStringLiteral("http://127.0.0.1:9/"));
        // Help pages go to this list, never to the machine's browser.
        HelpPages::setOpenUrlHook([this](const QUrl& url) {
            helpPagesOpened_.append(url);
            return true;
        });
        ShellPrompts::setMessageHook([this](QMessageBox::Icon icon, const QString& title, const QString& text) {
            messages_.push_back({icon, title, text});
        });
        ShellPrompts::setQuestionHook([this](const QString& title, const QString&) {
            questions_.append(title);
            return answer_;
        });
        ShellPrompts::setOpenFileHook([this](const QString& title, const QString&, const QString&, QString*) {
            dialogs_.append(title);
            return takeAnswer();
        });
        ShellPrompts::setSaveFileHook(
            [this](const QString& title, const QString& proposal, const QString&, QString* filter) {
                dialogs_.append(title);
                proposals_.append(proposal);
                if (filter)
                    *filter = chosenFilter_;
                return takeAnswer();
            });
    }

    void TearDown() override
    {
        discardWindow();
        if (GmModel::exists())
            GmModel::destroyInstance();
        ShellPrompts::setMessageHook({});
        ShellPrompts::setQuestionHook({});
        ShellPrompts::setOpenFileHook({});
        ShellPrompts::setSaveFileHook({});
        HelpPages::setOpenUrlHook({});
        HelpPages::setOpenerProgram(QString());
        qputenv("TMPDIR", savedTmp_);
        // A log started on demand during the test writes into this fixture's
        // folder, which goes with it: a logger made and dropped here takes
        // its place, so the next line logged starts a log in the restored one.
        const AppLogger* log = AppLogger::global();
        if (log && log->filePath().startsWith(temp_.path())) {
            AppLogger replacement;
        }
    }

    // The window's tool of that class, or null.
    template <class Tool>
    static Tool* toolOf(OvMainWindow* window)
    {
        return qobject_cast<Tool*>(window->toolOfClass(Tool::staticMetaObject.className()));
    }

    QString path(const QString& name) const { return QDir(temp_.path()).filePath(name); }

    QString takeAnswer()
    {
        if (fileAnswers_.empty())
            return QString();
        const QString answer = fileAnswers_.front();
        fileAnswers_.pop_front();
        return answer;
    }

    // Waits until the window's command thread has nothing queued or running.
    void waitUntilIdle()
    {
        ASSERT_TRUE(waitIdle(window_->zembraThread()));
    }

    // Closes the document, lets the engine finish (so it frees everything),
    // and deletes the window without its close sequence.
    void discardWindow()
    {
        if (window_.isNull())
            return;
        if (window_->zembraThread() && window_->zembraThread()->isOpen()) {
            GmModel::instance()->closeImage();
            waitUntilIdle();
        }
        delete window_.data();
    }

    // An open image whose document has an undo step and counts one change.
    void openChangedImage(OvMainWindow* window)
    {
        QImage pixels(16, 16, QImage::Format_ARGB32);
        pixels.fill(Qt::red);
        QSignalSpy emptied(window->zembraThread(), &ZembraThread::queueEmptied);
        ASSERT_TRUE(GmModel::instance()->setImages(GmSession::ResetSettings, GmModel::OpenedImage,
                                                   new OvSourceImage(pixels, QStringLiteral("red.png")), nullptr));
        ASSERT_TRUE(emptied.wait(10000));
        window->zembraThread()->submit(new BlockingCommand(nullptr, QStringLiteral("Brushing..."), true));
        ASSERT_TRUE(emptied.wait(10000));
        GmModel::instance()->setUndoRedoCounts(1, 0);
    }

    // A left-button press, move or release on the canvas at a widget point.
    static void mouse(QWidget* canvas, QEvent::Type type, const QPoint& at)
    {
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, at, canvas->mapToGlobal(at), button, held, Qt::NoModifier);
        QApplication::sendEvent(canvas, &event);
    }

    OvMainWindow* makeWindow()
    {
        // Each window's command thread counts from 0 again: no cut-out of an
        // earlier test's document may count as made.
        GmModel::instance()->setCutoutGeneration(1);
        window_ = new OvMainWindow();
        return window_;
    }

    QTemporaryDir temp_;
    QByteArray savedTmp_;
    QPointer<OvMainWindow> window_;
    std::vector<ShownMessage> messages_;
    QList<QUrl> helpPagesOpened_;
    QStringList questions_;
    bool answer_ = false;
    QStringList dialogs_;
    QStringList proposals_;
    std::deque<QString> fileAnswers_;
    QString chosenFilter_;
};

#endif
