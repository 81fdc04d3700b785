// The product's identity: names, version, web addresses, and small text
// helpers for rich-text messages. None of these texts is translated except
// where a function says so.
#ifndef ORVANE_APPIDENTITY_H
#define ORVANE_APPIDENTITY_H

#include <QString>

// The display name used in titles, message boxes and log lines.
QString productName();
// The display name with its blanks as "&nbsp;", for rich text that must not
// break inside the name.
QString productNameNonBreaking();

// Organisation and application names of the settings store; the application
// name also names the log folder.
QString organisationName();
QString organisationDomain();
QString applicationName();
QString makerShortName();

// "3.3.17" and the source revision the program was built from (40 hex digits,
// zeros when the build had no repository).
QString productVersion();
QString sourceRevision();

// The web roots, each ending in "/". The settings keys "MakerWebRoot" and
// "ProductWebRoot" (user settings) replace the built-in https addresses.
QString makerWebRoot();
QString productWebRoot();

// Page and download names of the update check.
QString productKey();
QString currentReleasePath();

// The clean absolute path of `name` below the program's folder; an absolute
// name is only cleaned.
QString appRelativePath(const QString& name);

// "<tag>text</tag>", the text inserted as it is.
QString htmlTag(const QString& tag, const QString& text);
QString htmlParagraph(const QString& text);

#endif
