/*
 * Builds a two-page settings dialog from the shared AppPreferences and carries the user's choice
 * back to it. The flags are copied into controls and written back only on acceptance, while the
 * colours edit themselves through their own buttons and are then committed or reverted. Those
 * buttons are borrowed: they sit in this dialog's grid while it lives and are released in the
 * destructor. If there is no AppPreferences instance, the dialog still opens, with default flags
 * and an empty colour grid.
 */
#include "options/OvAppPrefsDialog.h"

#include "values/AppPreferences.h"
#include "values/GmColor.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The page shown when a dialog of this kind was last destroyed in this run.
int lastPage = 0;

const int ColoursPerRow = 2;

}  // namespace

OvAppPrefsDialog::OvAppPrefsDialog(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(tr("Workspace Settings", "[ov3]"));
    tabs_ = new QTabWidget;
    tabs_->addTab(makeGeneralPage(), tr("General", "[ov3]"));
    tabs_->addTab(makeColoursPage(), tr("Colors", "[ov3]"));
    // Must follow the addTab() calls, because QTabWidget ignores an index that has no page yet.
    tabs_->setCurrentIndex(lastPage);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tabs_);
    layout->addWidget(buttons);
}

OvAppPrefsDialog::~OvAppPrefsDialog()
{
    // The child widgets still exist here; QWidget's destructor deletes them only after this body
    // has run.
    lastPage = tabs_->currentIndex();
    for (const QPointer<QToolButton>& button : colourButtons_) {
        // The QPointer turns null if a button was destroyed before the dialog, and such an entry
        // is skipped.
        if (!button)
            continue;
        colourGrid_->removeWidget(button);
        // Without a parent the button is no longer among the children that the dialog deletes, so
        // its colour can offer it again to the next dialog.
        button->setParent(nullptr);
    }
}

QWidget* OvAppPrefsDialog::makeGeneralPage()
{
    const AppPreferences* prefs = AppPreferences::instance();
    auto* page = new QWidget;

    useDefaults_ = new QRadioButton(tr("Use Defaults", "[ov3]"));
    restoreLastSession_ = new QRadioButton(tr("Restore from Last Session", "[ov3]"));
    // Without preferences this is false, which selects "Use Defaults". Both radio buttons are set
    // explicitly because they have no common parent yet, and Qt's automatic exclusion works among
    // siblings.
    const bool persist = prefs && prefs->persistOptions();
    restoreLastSession_->setChecked(persist);
    useDefaults_->setChecked(!persist);
    auto* choices = new QVBoxLayout;
    choices->addWidget(useDefaults_);
    choices->addWidget(restoreLastSession_);

    auto* icon = new QLabel;
    icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(32, 32));
    auto* note = new QLabel(tr("These apply to options found on the 'Edge Finding' and 'Edge Blending' "
                               "windows, and the 'Workspace Resolution'",
                               "[ov3]"));
    note->setWordWrap(true);

    auto* startUpRow = new QHBoxLayout;
    startUpRow->addLayout(choices);
    startUpRow->addSpacing(10);
    startUpRow->addWidget(icon);
    startUpRow->addSpacing(10);
    startUpRow->addWidget(note, 1);
    auto* startUp = new QGroupBox(tr("Start Up", "[ov3]"));
    startUp->setLayout(startUpRow);

    tabletPressure_ = new QCheckBox(tr("Wacom Pen pressure controls Brush Size", "[ov3]"));
    // Without preferences the box starts checked, unlike the start-up choice above.
    tabletPressure_->setChecked(!prefs || prefs->useTabletPressure());
    auto* optionsLayout = new QVBoxLayout;
    optionsLayout->addWidget(tabletPressure_);
    auto* options = new QGroupBox(tr("Options", "[ov3]"));
    options->setLayout(optionsLayout);

    auto* layout = new QVBoxLayout(page);
    layout->addWidget(startUp);
    layout->addWidget(options);
    layout->addStretch();
    return page;
}

QWidget* OvAppPrefsDialog::makeColoursPage()
{
    auto* page = new QWidget;
    colourGrid_ = new QGridLayout;
    restoreDefaults_ = new QPushButton(tr("Restore Defaults", "[ov3]"));

    if (const AppPreferences* prefs = AppPreferences::instance()) {
        int index = 0;
        for (GmColor* colour : prefs->colours()) {
            const int row = index / ColoursPerRow;
            // Each colour takes two grid columns, button and label. Index 3, for example, lands in
            // row 1 with its button in column 2 and its label in column 3.
            const int column = 2 * (index % ColoursPerRow);
            QToolButton* button = colour->button();
            colourButtons_.append(button);
            auto* label = new QLabel(colour->description());
            label->setToolTip(colour->description());
            colourGrid_->addWidget(button, row, column);
            colourGrid_->addWidget(label, row, column + 1);
            // Each colour listens to the same button, so one click resets them all. The change
            // shows at once but is only settled by apply().
            connect(restoreDefaults_, &QPushButton::clicked, colour, &GmColor::restoreDefaultSlot);
            ++index;
        }
    }
    auto* box = new QGroupBox;
    // The grid has had no parent widget so far; setting it here makes the box the parent of the
    // colour buttons and labels.
    box->setLayout(colourGrid_);

    auto* restoreRow = new QHBoxLayout;
    restoreRow->addStretch(2);
    restoreRow->addWidget(restoreDefaults_, 2);

    auto* layout = new QVBoxLayout(page);
    layout->addWidget(box);
    layout->addLayout(restoreRow);
    layout->addStretch();
    return page;
}

// Callers need this rather than plain exec(): the dialog buttons merely close the dialog, and the
// result is acted on here. Closing with Escape counts as rejection and reverts the colours.
int OvAppPrefsDialog::execAndApply()
{
    const int result = exec();
    apply(result == QDialog::Accepted);
    return result;
}

void OvAppPrefsDialog::apply(bool accepted)
{
    AppPreferences* prefs = AppPreferences::instance();
    if (!prefs)
        return;
    if (accepted) {
        prefs->setPersistOptions(restoreLastSession_->isChecked());
        prefs->setUseTabletPressure(tabletPressure_->isChecked());
    }
    // The colours are visited on both outcomes, since they may have changed while the dialog was
    // open. The flags above need no undo because they were never written.
    for (GmColor* colour : prefs->colours()) {
        if (accepted)
            colour->commitChangeSlot();
        else
            colour->revertChangeSlot();
    }
}
