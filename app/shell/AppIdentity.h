// The product's identity as the user sees it.
#ifndef ORVANE_APPIDENTITY_H
#define ORVANE_APPIDENTITY_H

#include <QString>

// The display name used in titles, message boxes and log lines.
QString productName();

#endif
