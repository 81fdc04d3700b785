// The What's This texts of the edge finding panel's controls, each ending in
// the "Learn More" paragraph of the edge detection help page. Main thread only.
#ifndef ORVANE_EDGEDETECTIONTEXTS_H
#define ORVANE_EDGEDETECTIONTEXTS_H

#include <QString>

QString edgeWidthHelp(const QString& label);
QString numberOfEdgesHelp(const QString& label);
QString edgeContrastHelp(const QString& label);
QString textureFilterHelp(const QString& label);
QString edgeAdvancedHelp();
QString edgeDefaultsHelp();
QString edgeRevertHelp();
QString edgeApplyHelp();

#endif
