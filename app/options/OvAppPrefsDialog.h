// The "Workspace Settings" dialog: the start-up choice ("PersistOptions"),
// the pen-pressure flag and the seven display colours of the process-wide
// AppPreferences. Colours change at once while the dialog is open (the screen
// follows their colorChanged); OK keeps everything, Cancel keeps the flags as
// they were and returns every colour to its value at the last OK.
// Main thread only.
#ifndef ORVANE_OVAPPPREFSDIALOG_H
#define ORVANE_OVAPPPREFSDIALOG_H

#include <QDialog>
#include <QList>
#include <QPointer>

class QCheckBox;
class QGridLayout;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QToolButton;

class OvAppPrefsDialog : public QDialog {
    Q_OBJECT
public:
    explicit OvAppPrefsDialog(QWidget* parent = nullptr);
    // Remembers the current page for the next dialog and hands the colour
    // buttons back to their colours, which reuse them.
    ~OvAppPrefsDialog() override;

    // Runs the dialog modally and applies or reverts; returns the result.
    int execAndApply();

    // For tests and the main window's help: the controls of the pages.
    QTabWidget* tabs() const { return tabs_; }
    QRadioButton* useDefaultsButton() const { return useDefaults_; }
    QRadioButton* restoreLastSessionButton() const { return restoreLastSession_; }
    QCheckBox* tabletPressureBox() const { return tabletPressure_; }
    QPushButton* restoreDefaultsButton() const { return restoreDefaults_; }

private:
    QWidget* makeGeneralPage();
    QWidget* makeColoursPage();
    void apply(bool accepted);

    QTabWidget* tabs_ = nullptr;
    QRadioButton* useDefaults_ = nullptr;
    QRadioButton* restoreLastSession_ = nullptr;
    QCheckBox* tabletPressure_ = nullptr;
    QPushButton* restoreDefaults_ = nullptr;
    QGridLayout* colourGrid_ = nullptr;
    QList<QPointer<QToolButton>> colourButtons_;
};

#endif
