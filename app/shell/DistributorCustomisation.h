// A reseller's branding: "distributor.xml" and "distributor.png" in the
// program's folder. The record is read once, on first use, and never changes
// afterwards; a damaged file is ignored as a whole (the reasons go to the
// log) and the program behaves as the plain product. Main thread only.
//
// distributor.xml: the document element carries "id"; its direct children
// "HomePage", "LatestNews", "CheckForUpdates" and "Tutorials" each carry
// "enabled" ("0" or "1"), "AboutBoxText" holds a paragraph for the About box
// and "Email" carries "support". Every one of them is required.
#ifndef ORVANE_DISTRIBUTORCUSTOMISATION_H
#define ORVANE_DISTRIBUTORCUSTOMISATION_H

#include <QImage>
#include <QPixmap>
#include <QString>

struct DistributorCustomisation {
    QString distributorId;
    QString aboutText;
    bool latestNews = true;
    bool homePage = true;
    bool checkForUpdates = true;
    bool tutorials = true;
    QString supportAddress;
    QImage logo;  // an image, not a pixmap: the record outlives the application object

    // Reads the two files below `folder`; errors are logged and leave every
    // field but the logo at its default.
    static DistributorCustomisation load(const QString& folder);
};

// The process-wide record, read from the program's folder on first use.
const DistributorCustomisation& distributorCustomisation();
// Replaces the process-wide record (tests; the program never calls it).
void setDistributorCustomisation(const DistributorCustomisation& record);

QString distributorId();
QString distributorAboutText();
QPixmap distributorLogo();

// The product web root, or its folder "distributors/<id>/" when a
// distributor is set.
QString distributorSiteUrl();
// distributorSiteUrl + page; empty for an empty page.
QString sitePageUrl(const QString& page);
QString tutorialsPageUrl();
QString newsPageUrl();

#endif
