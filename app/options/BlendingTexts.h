// The What's This texts of the blending controls, each ending in the "Learn
// More" paragraph of its help page. Arguments are the translated labels the
// texts quote. Main thread only.
#ifndef ORVANE_BLENDINGTEXTS_H
#define ORVANE_BLENDINGTEXTS_H

#include <QString>

QString blendMaskWidthHelp(const QString& widthLabel);
QString intelligentBlendingHelp(const QString& ratioLabel);
QString complexEdgeHelp(const QString& title, const QString& smoothnessLabel);
QString complexHairHelp(const QString& title, const QString& keepLabel, const QString& deleteLabel);

#endif
