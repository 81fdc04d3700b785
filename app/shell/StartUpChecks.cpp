/*
 * Sends the update and news requests and turns their replies into questions, browser pages and
 * signals. The constructor decides which requests exist, so later code tests the pointers before
 * using them. runStartUpChecks() starts the transfers, and the replies arrive in the two callback
 * slots. Both slots ask through choose(), which prefers an installed hook to a real message box. A
 * refusal calls supress(1) on the request concerned.
 */
#include "shell/StartUpChecks.h"

#include "files/HttpRequest.h"
#include "product/AppIdentity.h"
#include "shell/DistributorCustomisation.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QMessageBox>
#include <QPushButton>
#include <QUrl>

namespace {

QString withNonBreakingName(const QString& text)
{
    // The text needs a %1 where the product name belongs; without one, arg() leaves it unchanged
    // and logs a warning.
    return htmlParagraph(text.arg(productNameNonBreaking()));
}

bool defaultChoice(QWidget* parent, const QString& title, const QString& text, const QString& accept,
                   const QString& reject)
{
    QMessageBox box(QMessageBox::Information, title, text, QMessageBox::NoButton, parent,
                    Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
    QPushButton* yes = box.addButton(accept, QMessageBox::AcceptRole);
    box.addButton(reject, QMessageBox::RejectRole);
    box.exec();
    // Closing the box or pressing Escape counts as a refusal, because just the accepting button
    // compares equal.
    return box.clickedButton() == yes;
}

void defaultInform(const QString& title, const QString& text)
{
    QMessageBox box(QMessageBox::Information, title, text, QMessageBox::Ok);
    box.exec();
}

StartUpChecks::ChoiceHook& choiceHook()
{
    // Made on first use and shared by all StartUpChecks objects. It starts empty, which tests as
    // false, and is returned by reference so the setter can assign to it.
    static StartUpChecks::ChoiceHook hook;
    return hook;
}

StartUpChecks::InformHook& informHook()
{
    static StartUpChecks::InformHook hook;
    return hook;
}

}  // namespace

bool StartUpChecks::choose(const QString& title, const QString& text, const QString& accept,
                           const QString& reject) const
{
    if (choiceHook())
        return choiceHook()(title, text, accept, reject);
    // boxParent_ is a QPointer: once the main window is gone it is null and the box opens without
    // a parent.
    return defaultChoice(boxParent_, title, text, accept, reject);
}

QString updateCheckUrl()
{
    // Passing the strings in one arg() call fills the places in a single pass, so a percent sign
    // and digit inside an address is not mistaken for a place.
    return QStringLiteral("%1%2%3.%4-%5.html")
        .arg(distributorSiteUrl(), currentReleasePath(), productVersion(), QString(), QStringLiteral("win"));
}

QString downloadPageUrl()
{
    // Both parts end in "/" already: no doubled slashes.
    QString base = makerWebRoot();
    // For a distributor "abc" the page lies below "distributors/abc/"; with no distributor it lies
    // directly below the maker's root.
    if (!distributorId().isEmpty())
        base += QStringLiteral("distributors/%1/").arg(distributorId());
    return QStringLiteral("%1%2%3-download.htm").arg(base, currentReleasePath(), productKey());
}

StartUpChecks::StartUpChecks(const QString& updateUrl, const QString& downloadUrl, const QString& newsUrl,
                             bool checkForUpdates, bool latestNews, QObject* parent)
    : QObject(parent), downloadUrl_(downloadUrl), newsUrl_(newsUrl), checkForUpdates_(checkForUpdates)
{
    if (checkForUpdates) {
        update_ = new HttpRequest(updateUrl, QStringLiteral("Update"), false);
        connect(update_, &HttpRequest::response, this, &StartUpChecks::updateCheckerCallbackSlot);
    }
    if (latestNews && !newsUrl.isEmpty()) {
        news_ = new HttpRequest(newsUrl, QStringLiteral("News"), true);
        connect(news_, &HttpRequest::response, this, &StartUpChecks::newsCheckerCallbackSlot);
        connect(news_, &HttpRequest::httpStatusCode, this, &StartUpChecks::newsCheckerHttpStatusCodeSlot);
    }
}

StartUpChecks::~StartUpChecks()
{
    // The requests are given no parent here, so they are deleted by hand. A check that is switched
    // off left its pointer null, which delete accepts.
    delete update_;
    delete news_;
}

void StartUpChecks::setChoiceHook(ChoiceHook hook)
{
    // Setting an empty hook brings the real message box back.
    choiceHook() = std::move(hook);
}

void StartUpChecks::setInformHook(InformHook hook)
{
    informHook() = std::move(hook);
}

void StartUpChecks::runStartUpChecks()
{
    if (checkForUpdates_ && update_)
        update_->kickOffTransfer();
    if (news_)
        news_->kickOffTransfer();
}

void StartUpChecks::checkForNewsSlot()
{
    QDesktopServices::openUrl(QUrl(newsUrl_, QUrl::TolerantMode));
    // With the news check off there is no request, and opening the page is all that happens.
    if (news_)
        news_->kickOffTransfer(true);
}

bool StartUpChecks::updateCheckerCallbackSlot(QString reply, bool)
{
    // The search is case-sensitive and looks anywhere in the reply. A reply without the word, an
    // empty one included, ends the check without a message.
    if (!reply.contains(QLatin1String("notuptodate")))
        return true;
    const QString title = QStringLiteral("%1 - %2").arg(
        productName(), QCoreApplication::translate("OvApp", "New version available", "[all]"));
    const QString text = withNonBreakingName(QCoreApplication::translate(
        "OvApp", "Your copy of %1 is out of date. Please download the latest version now.", "[all]"));
    const bool download = choose(title, text, QCoreApplication::translate("OvApp", "Download Now", "[all]"),
                                 QCoreApplication::translate("OvApp", "Remind Me Later", "[all]"));
    if (!download) {
        // The slot is public and can run without a request, hence the test.
        if (update_)
            update_->supress(1);
        return true;
    }
    const QString exitTitle =
        QStringLiteral("%1 - %2").arg(productName(), QCoreApplication::translate("OvApp", "Exiting", "[all]"));
    const QString exitText = withNonBreakingName(QCoreApplication::translate(
        "OvApp",
        "The download page will be loaded into your web browser, and %1 will exit automatically ready for you "
        "to install the latest version.",
        "[all]"));
    if (informHook())
        informHook()(exitTitle, exitText);
    else
        defaultInform(exitTitle, exitText);
    // The information box blocks until it is dismissed, so the user reads about the exit before
    // the browser opens. This slot closes nothing itself; whoever is connected to exitRequested()
    // does that.
    QDesktopServices::openUrl(QUrl(downloadUrl_, QUrl::TolerantMode));
    emit exitRequested();
    return true;
}

bool StartUpChecks::newsCheckerCallbackSlot(QString, bool forced)
{
    // A forced request comes from checkForNewsSlot(), which has opened the page already, so asking
    // would be pointless.
    if (forced)
        return true;
    const QString title =
        QStringLiteral("%1 - %2").arg(productName(), QCoreApplication::translate("OvApp", "News Update", "[all]"));
    const QString text = withNonBreakingName(
        QCoreApplication::translate("OvApp", "Would you like to read the latest %1 news now?", "[all]"));
    const bool read = choose(title, text, QCoreApplication::translate("OvApp", "Yes", "[all]"),
                             QCoreApplication::translate("OvApp", "Remind Me Later", "[all]"));
    if (read) {
        QDesktopServices::openUrl(QUrl(newsUrl_, QUrl::TolerantMode));
        return true;
    }
    // False is returned just for a refusal; a forced reply and an accepted question both return
    // true.
    if (news_)
        news_->supress(1);
    return false;
}

void StartUpChecks::newsCheckerHttpStatusCodeSlot(int code)
{
    // Success and redirect codes such as 200 or 304 count as available, 404 and 500 do not. The
    // signal goes out for each status code, even when the value has not changed.
    newsAvailable_ = code < 400;
    emit newsAvailability(newsAvailable_);
}
