/*
 * Builds the edge-detection panel and wires its controls to the bound record. Values travel two
 * ways: showOptions emits the set signals, which move the controls, and the controls' own change
 * signals run slots that write into the record and refresh the buttons. The order of construction
 * matters, because those slots use the buttons, which are made last; a control must not send a
 * change before then. Once the controls stand, the constructor either copies their restored values
 * into the image's record or shows the record's values in them, and only then listens to the
 * model.
 */
#include "options/EdgeDetectionOptions.h"

#include "model/GmModel.h"
#include "model/GmRegion.h"
#include "model/OvSourceImage.h"
#include "model/SegmentationStuff.h"
#include "values/AppPreferences.h"
#include "options/EdgeDetectionTexts.h"
#include "workspace/ToolPaletteButton.h"

#include <QAction>
#include <QButtonGroup>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QSpinBox>
#include <QStyleOption>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// Prefix of the settings keys; changing it or a control's name makes stored values unreachable.
const QString Group = QStringLiteral("EdgeDetectionOptions");

QToolButton* makeButton(const QString& text, const QString& tip, const QString& help)
{
    auto* button = new QToolButton;
    button->setText(text);
    button->setToolTip(tip);
    button->setWhatsThis(help);
    button->setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::MinimumExpanding);
    return button;
}
}

// The labels come first because the build methods use them for titles and help texts. Model
// signals are connected last, when the controls and buttons they lead to exist.
EdgeDetectionOptions::EdgeDetectionOptions(GmModel* model, bool imageLevel) : QWidget(nullptr), model_(model), imageLevel_(imageLevel)
{
    sensitivityLabel_ = tr("Number of Edges", "[ov3]");
    widthLabel_ = tr("Edge Width Threshold", "[ov3]");
    contrastLabel_ = tr("Edge Contrast", "[ov3]");
    textureLabel_ = tr("Filter-out Texture", "[ov3]");

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    buildWidthBox();
    buildSensitivityBox();
    auto* contrastButtons = new QButtonGroup(this);
    // The names are marked for translation but passed in English, because they also serve as
    // settings names and must not vary with the interface language. buildChoiceBox translates them
    // for display.
    contrastBox_ = buildChoiceBox(contrastLabel_, Group + QStringLiteral("/Edge Contrast"),
                                  {QString::fromLatin1(QT_TR_NOOP("High")), QString::fromLatin1(QT_TR_NOOP("Medium")),
                                   QString::fromLatin1(QT_TR_NOOP("Low"))},
                                  {tr("Find only high contrasting edges"), tr("Find normal or greater contrasting edges"),
                                   tr("Find low contrasting edges")},
                                  contrastButtons, 0);
    contrastBox_->setWhatsThis(edgeContrastHelp(contrastLabel_));
    // idClicked reports user clicks only, so the setChecked connections below can show a record
    // without writing to it.
    connect(contrastButtons, &QButtonGroup::idClicked, this,
            &EdgeDetectionOptions::contrastChanged);
    connect(this, &EdgeDetectionOptions::setEdgeContrastHigh, optionButtons_[0], &QAbstractButton::setChecked);
    connect(this, &EdgeDetectionOptions::setEdgeContrastMedium, optionButtons_[1], &QAbstractButton::setChecked);
    connect(this, &EdgeDetectionOptions::setEdgeContrastLow, optionButtons_[2], &QAbstractButton::setChecked);

    auto* textureButtons = new QButtonGroup(this);
    // These buttons take places 3 to 5 of optionButtons_, with ids 2, 1, 0 for Coarse, Medium,
    // Fine.
    textureBox_ = buildChoiceBox(textureLabel_, Group + QStringLiteral("/Filtering"),
                                 {QString::fromLatin1(QT_TR_NOOP("Coarse")), QString::fromLatin1(QT_TR_NOOP("Medium")),
                                  QString::fromLatin1(QT_TR_NOOP("Fine"))},
                                 {tr("Find only large variations in texture"), tr("Find moderate variations in texture"),
                                  tr("Find small variations in texture")},
                                 textureButtons, 3);
    textureBox_->setWhatsThis(textureFilterHelp(textureLabel_));
    connect(textureButtons, &QButtonGroup::idClicked, this,
            &EdgeDetectionOptions::textureFilterChanged);
    connect(this, &EdgeDetectionOptions::setTextureFilterCoarse, optionButtons_[3], &QAbstractButton::setChecked);
    connect(this, &EdgeDetectionOptions::setTextureFilterMedium, optionButtons_[4], &QAbstractButton::setChecked);
    connect(this, &EdgeDetectionOptions::setTextureFilterFine, optionButtons_[5], &QAbstractButton::setChecked);
    // Hidden explicitly, so that showing the panel does not show them too; toggleAdvanced reads
    // its state from this.
    contrastBox_->hide();
    textureBox_->hide();

    layout->addWidget(widthBox_);
    layout->addWidget(sensitivityBox_);
    layout->addWidget(contrastBox_);
    layout->addWidget(textureBox_);
    layout->addWidget(buildButtonRow());

    // No record is bound yet, so this only titles the sensitivity box and turns the three buttons
    // off. It has to follow buildButtonRow, which creates them.
    sensitivityChangedSlot(sensitivitySlider_->value());

    // With persistence on, the controls are the source and the record receives their values;
    // otherwise the record is the source and the controls follow it.
    if (writesSettings()) {
        loadPersistedValues(model->imageSmeg());
    } else {
        bind(model->imageSmeg());
        showOptions(record_);
    }
    connect(model, &GmModel::resolutionChanged, this, &EdgeDetectionOptions::resolutionChangedSlot);
    connect(model, &GmModel::tellImageChanged, this, &EdgeDetectionOptions::imageChangedSlot);
    connect(model, &GmModel::sessionHasBegun, this, &EdgeDetectionOptions::sessionHasBegunSlot);
    connect(model, &GmModel::imageOptionsRestored, this, [this, model] {
        // Restored image options matter only while this panel shows the image's own record; a
        // panel bound to a patch keeps what it shows.
        if (record_ && model->imageSmeg() && record_ == &model->imageSmeg()->options())
            showOptions(record_);
    });
    connect(model, &GmModel::activeRegionChanged, this, &EdgeDetectionOptions::activeRegionChangedSlot);
    // A patch can gain or lose its own segmentation while it stays active, so both signals lead to
    // the same check.
    connect(model, &GmModel::ownSmegStatusChanged, this, &EdgeDetectionOptions::activeRegionChangedSlot);
    // Another panel's submission replaces this panel's analysis of the same
    // holder, so the end of that command alone would leave stale buttons.
    connect(model, &GmModel::smegChanged, this, &EdgeDetectionOptions::setEnablednessOfButtons,
            Qt::QueuedConnection);
}

// Hands the flag to both sliders and the six radio buttons while they still exist; as child
// widgets they are destroyed after this body.
EdgeDetectionOptions::~EdgeDetectionOptions()
{
    // The preference's value at exit decides whether the controls write.
    const bool write = writesSettings();
    widthSlider_->persist = write;
    sensitivitySlider_->persist = write;
    for (PersistentRadio* button : optionButtons_)
        button->persist = write;
}

// True only for the image-level panel with the preference on; without a preferences object it is
// false. It is asked when the controls are built and again in the destructor, so a change in
// between counts.
bool EdgeDetectionOptions::writesSettings() const
{
    AppPreferences* preferences = AppPreferences::instance();
    return imageLevel_ && preferences && preferences->persistOptions();
}

void EdgeDetectionOptions::buildWidthBox()
{
    widthBox_ = new QGroupBox(widthLabel_);
    widthBox_->setToolTip(tr("Find edges of minimum width (pixels)"));
    widthBox_->setWhatsThis(edgeWidthHelp(widthLabel_));
    auto* row = new QHBoxLayout(widthBox_);
    widthSlider_ = new PersistentSlider(Group, QStringLiteral("Edge Width Threshold"), 8, writesSettings());
    widthSlider_->setOrientation(Qt::Horizontal);
    widthSlider_->setRange(EDOs::MinWidth, EDOs::MaxWidth);
    auto* spin = new QSpinBox;
    spin->setSuffix(QStringLiteral("px"));
    // The same range as the slider's. With different ranges one control would clamp the other's
    // value and send it back changed.
    spin->setRange(EDOs::MinWidth, EDOs::MaxWidth);
    // Set before the connections below, because a change sent now would reach widthChangedSlot,
    // which needs buttons that do not exist yet.
    spin->setValue(widthSlider_->value());
    // The two controls drive each other without looping, since setValue with the current value
    // sends no signal.
    connect(widthSlider_, &QSlider::valueChanged, spin, &QSpinBox::setValue);
    connect(spin, QOverload<int>::of(&QSpinBox::valueChanged), widthSlider_, &QSlider::setValue);
    connect(this, &EdgeDetectionOptions::setWidth, widthSlider_, &QSlider::setValue);
    connect(widthSlider_, &QSlider::valueChanged, this, &EdgeDetectionOptions::widthChangedSlot);
    row->addWidget(widthSlider_);
    row->addWidget(spin);
}

void EdgeDetectionOptions::buildSensitivityBox()
{
    // Left without a title here: sensitivityChangedSlot writes it together with the current
    // percentage.
    sensitivityBox_ = new QGroupBox;
    sensitivityBox_->setToolTip(tr("How finely the image is to be divided"));
    sensitivityBox_->setWhatsThis(numberOfEdgesHelp(sensitivityLabel_));
    auto* row = new QHBoxLayout(sensitivityBox_);
    sensitivitySlider_ = new PersistentSlider(Group, QStringLiteral("Number of Edges"), 10, writesSettings());
    sensitivitySlider_->setOrientation(Qt::Horizontal);
    sensitivitySlider_->setRange(1, 100);
    row->addWidget(new QLabel(tr("Fewer  ")));
    row->addWidget(sensitivitySlider_);
    row->addWidget(new QLabel(tr("  More")));
    // Connected after setRange, so a clamped start value cannot reach the slot before the buttons
    // exist.
    connect(sensitivitySlider_, &QSlider::valueChanged, this, &EdgeDetectionOptions::sensitivityChangedSlot);
    connect(this, &EdgeDetectionOptions::setSensitivity, sensitivitySlider_, &QSlider::setValue);
}

// Builds one row of three exclusive choices and files them in optionButtons_ from firstButton on,
// which is 0 for contrast and 3 for texture. names and tips must hold three entries in matching
// order.
QGroupBox* EdgeDetectionOptions::buildChoiceBox(const QString& title, const QString& group, const QStringList& names,
                                                const QStringList& tips, QButtonGroup* buttons, int firstButton)
{
    auto* box = new QGroupBox(title);
    box->setFlat(true);
    auto* row = new QHBoxLayout(box);
    const int defaults[3] = {false, true, false};
    for (int i = 0; i < 3; ++i) {
        auto* button = new PersistentRadio(group, names.at(i), defaults[i], writesSettings());
        // Looks up at run time the text that QT_TR_NOOP marked at the call; the name itself stays
        // English as the settings name.
        button->setText(tr(names.at(i).toLatin1().constData()));
        button->setToolTip(tips.at(i));
        // The ids run 2, 1, 0 from left to right. The click slots store the id unchanged as the
        // option's value, and loadPersistedValues computes the same numbers, so the three places
        // must agree.
        buttons->addButton(button, 2 - i);
        row->addWidget(button);
        optionButtons_[firstButton + i] = button;
    }
    return box;
}

// Called after the controls are built. The three text buttons have equal stretch and so share the
// spare width.
QWidget* EdgeDetectionOptions::buildButtonRow()
{
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    defaultsButton_ = makeButton(tr("Defaults"), tr("Restore defaults for this image"), edgeDefaultsHelp());
    revertButton_ = makeButton(tr("Revert"), tr("Revert to settings last applied"), edgeRevertHelp());
    applyButton_ = makeButton(tr("Apply"), tr("Apply settings to Workspace"), edgeApplyHelp());
    connect(defaultsButton_, &QToolButton::clicked, this, &EdgeDetectionOptions::setDefaultsSlot);
    connect(revertButton_, &QToolButton::clicked, this, &EdgeDetectionOptions::revertValuesSlot);
    connect(applyButton_, &QToolButton::clicked, this, &EdgeDetectionOptions::applyValuesSlot);
    layout->addWidget(defaultsButton_, 1);
    layout->addWidget(revertButton_, 1);
    layout->addSpacing(10);
    layout->addWidget(applyButton_, 1);
    layout->addSpacing(5);
    auto* line = new QFrame;
    line->setFrameStyle(QFrame::VLine | QFrame::Sunken);
    layout->addWidget(line);
    layout->addSpacing(5);
    advancedButton_ = new ToolPaletteButton;
    advancedButton_->setAutoRaise(true);
    // Matches the hidden start state of the advanced boxes; toggleAdvanced swaps the icon from
    // then on.
    advancedButton_->setIcon(QIcon(QStringLiteral(":images/2arrow-show-icon-16x16.png")));
    advancedButton_->setToolTip(tr("Show the advanced options"));
    advancedButton_->setWhatsThis(edgeAdvancedHelp());
    connect(advancedButton_, &QToolButton::clicked, this, &EdgeDetectionOptions::toggleAdvanced);
    layout->addWidget(advancedButton_);
    return row;
}

// The index must be 0 to 5; it is not checked.
QAbstractButton* EdgeDetectionOptions::optionButton(int index) const
{
    return optionButtons_[index];
}

// A plain QWidget subclass does not draw a style sheet's background or border by itself; painting
// PE_Widget through the style does it.
void EdgeDetectionOptions::paintEvent(QPaintEvent*)
{
    QStyleOption option;
    option.initFrom(this);
    QPainter painter(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
}
