// The About box: the product's name and version and, for a distributor, its
// logo and paragraph. One box per process, kept while it exists and brought
// to the front again by a second request. Main thread only.
#ifndef ORVANE_ABOUTBOX_H
#define ORVANE_ABOUTBOX_H

#include <QDialog>

class AboutBox : public QDialog {
    Q_OBJECT
public:
    // A modeless box parented to `parent` (the main window), built on first
    // use; later calls raise the same box. Returns the box.
    static AboutBox* showModeless(QWidget* parent);

    // The "--about" start: makes a toolkit application when none exists,
    // runs the box modally without a parent and frees everything again.
    static void runStandalone();

    // The box while it exists, or null.
    static AboutBox* current();
    // Deletes a box that is still open (the application object's exit).
    static void destroyCurrent();

    // The revision as the box shows it: a break opportunity that shows
    // nothing every 8 characters.
    static QString breakableRevision(const QString& revision);

private:
    explicit AboutBox(QWidget* parent);
};

#endif
