// The update and news checks: the two page requests and the questions that
// answer them. The update request asks a page named after this version; a
// reply containing "notuptodate" offers the download page. The news request
// remembers the latest-news page by its digest and asks once per change.
// "Remind Me Later" postpones that check by one day.
//
// Owned by the application object. The boxes go through replaceable hooks
// so tests can answer them; their texts are translated in the context
// "OvApp". Main thread only.
#ifndef ORVANE_STARTUPCHECKS_H
#define ORVANE_STARTUPCHECKS_H

#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

class HttpRequest;

class StartUpChecks : public QObject {
    Q_OBJECT
public:
    // A request exists only when its feature is on (and, for the news, the
    // page address is not empty).
    StartUpChecks(const QString& updateUrl, const QString& downloadUrl, const QString& newsUrl,
                  bool checkForUpdates, bool latestNews, QObject* parent = nullptr);
    ~StartUpChecks() override;

    HttpRequest* updateRequest() const { return update_; }
    HttpRequest* newsRequest() const { return news_; }
    bool newsAvailable() const { return newsAvailable_; }
    // The parent of the questions (the main window).
    void setBoxParent(QWidget* parent) { boxParent_ = parent; }

    // A question with two buttons (accept role, reject role); true when the
    // accepting one was clicked.
    using ChoiceHook = std::function<bool(const QString& title, const QString& text, const QString& accept,
                                          const QString& reject)>;
    // An information box with one OK button, without a parent.
    using InformHook = std::function<void(const QString& title, const QString& text)>;
    static void setChoiceHook(ChoiceHook hook);
    static void setInformHook(InformHook hook);

public slots:
    // Sends both requests once (each only when it exists).
    void runStartUpChecks();
    // Opens the news page and sends the news request forced, so the page is
    // remembered without a question.
    void checkForNewsSlot();

    bool updateCheckerCallbackSlot(QString reply, bool forced);
    bool newsCheckerCallbackSlot(QString reply, bool forced);
    void newsCheckerHttpStatusCodeSlot(int code);

signals:
    void newsAvailability(bool available);
    // "Download Now" was chosen: the program is to close.
    void exitRequested();

private:
    bool choose(const QString& title, const QString& text, const QString& accept, const QString& reject) const;

    QPointer<QWidget> boxParent_;
    HttpRequest* update_ = nullptr;
    HttpRequest* news_ = nullptr;
    QString downloadUrl_;
    QString newsUrl_;
    bool checkForUpdates_;
    bool newsAvailable_ = false;
};

// The update-check page: the site (or the distributor's folder on it),
// "current/" and "<version>.-win.html".
QString updateCheckUrl();
// The download page: the maker's site (or the distributor's folder on it),
// "current/" and "ov_3-download.htm".
QString downloadPageUrl();

#endif
