// The busy state of engine work that follows a load once what it read is
// open or waiting: an image waiting for the engine to let go of the
// document it replaces, or a project's patches and forced edges being set
// up again. It shows its text (after a delay, or at once in place of the
// load's own busy state) with the share of the engine's commands finished
// since it began as its bar, and goes with a text or none. A save's busy
// state in its place is left alone: the watch neither shows over it nor
// ends it. Once ended it neither shows nor counts, however late its timer;
// deleting it without end() leaves the window alone (the window may be
// going too). Window's thread only.
#ifndef ORVANE_ENGINEWORKWATCH_H
#define ORVANE_ENGINEWORKWATCH_H

#include <QObject>
#include <QString>

#include <functional>

class FileHandlerWindow;

class EngineWorkWatch : public QObject {
    Q_OBJECT
public:
    // window: where the busy state shows (null: nowhere). saveShown: whether
    // a save's busy state is there now. step: runs after each command the
    // engine finishes, once it is counted. parent: the owner the two
    // functions call, so that the watch goes with it at the latest.
    EngineWorkWatch(FileHandlerWindow* window, const QString& text, std::function<bool()> saveShown,
                    std::function<void()> step, QObject* parent);

    // Shows the busy state now (delayMs 0) or after delayMs, unless ended
    // by then or a save shows its own.
    void show(int delayMs);
    bool isShown() const { return shown_; }
    // The commands the engine has finished since the watch began.
    int done() const { return done_; }
    // The bar: done() of done() + left, while shown.
    void showShare(int left);
    // Its busy state goes with `text` (empty: only its own text goes).
    void end(const QString& text);

private:
    FileHandlerWindow* window_;
    QString text_;
    std::function<bool()> saveShown_;
    std::function<void()> step_;
    QMetaObject::Connection counting_;
    bool ended_ = false;
    bool shown_ = false;
    int done_ = 0;
};

#endif
