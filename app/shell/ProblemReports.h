// Reports of a crashed run, found at the next start. A crash leaves a report
// (".dmp") and the run's log (".txt") with one base name in the log folder;
// the check moves the newest pair into the folder's "Event" sub-folder
// (emptied first, so it only holds the latest report), deletes older
// reports, and tells the user where the files are. Main thread only.
#ifndef ORVANE_PROBLEMREPORTS_H
#define ORVANE_PROBLEMREPORTS_H

#include <QString>

class QWidget;

// Runs the check once; the box is parented to `parent`. When the log folder
// fails its check (a link, another owner) or "Event" cannot be made,
// nothing is moved or deleted and no box is shown.
void checkForProblemReports(QWidget* parent);

// The support address named in the problem-report box.
QString supportEmailAddress();

#endif
