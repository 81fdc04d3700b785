/*
 * Builds a row of three stored controls and passes their changes on: the resolution goes straight
 * to the model, the edges box and the opacity slider emit signals, and the slider itself is also
 * handed to GmStatusArray. The constructor creates the controls from left to right and only then
 * publishes the bar through theViewOptions. Switching the edges box off and on goes through a
 * remembered state kept at file level, which a new bar starts afresh.
 */
#include "workspace/ViewOptions.h"

#include "model/GmModel.h"
#include "model/GmStatusArray.h"
#include "values/AppPreferences.h"
#include "values/OptionLabels.h"
#include "product/AppIdentity.h"
#include "workspace/HelpLinks.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>

namespace {
ViewOptions* theViewOptions = nullptr;
// The state of the edges box while it is switched off; read at the first switch.
bool rememberedShowEdges = false;
// False until the first switch has read the box. The constructor clears it, so a new bar does not
// inherit the choice remembered for an earlier one.
bool rememberedInitialised = false;

const char* const Group = "ViewOptions";

bool persistOptions()
{
    // Without a preferences object the option counts as off.
    AppPreferences* preferences = AppPreferences::instance();
    return preferences && preferences->persistOptions();
}

QString projectWindowHelp()
{
    return learnMoreParagraph(QStringLiteral("4-Orvane_Tools/Project_Window.htm"));
}
}

// The model must not be null: buildResolution() uses it whether or not the resolution is
// persistent.
ViewOptions::ViewOptions(GmModel* model, QWidget* parent) : QWidget(parent), model_(model)
{
    auto* layout = new QHBoxLayout(this);
    layout->setSpacing(10);
    layout->setContentsMargins(0, 0, 0, 0);
    // Each build step appends to the layout, so this order is the order on screen.
    buildShowEdgesBox();
    addSeparator();
    buildOpacity();
    addSeparator();
    buildResolution();
    rememberedInitialised = false;
    // Set last, so code that runs while the controls are being built does not get this unfinished
    // bar from instance().
    theViewOptions = this;
}

ViewOptions::~ViewOptions()
{
    // A bar built later has already taken over the pointer; destroying the older one must not
    // clear it.
    if (theViewOptions == this)
        theViewOptions = nullptr;
    // The preference may have changed since the combo was built, so it is read again. This has to
    // happen here, while the combo still exists: the child widgets are destroyed after this body.
    resolutionCombo_->persist = persistOptions();
    // Deleting the box sets the QPointer to null, after which showsObjectEdges() answers false
    // instead of reading a dead widget.
    delete showEdgesBox_.data();
}

ViewOptions* ViewOptions::instance()
{
    return theViewOptions;
}

bool ViewOptions::showsObjectEdges() const
{
    return showEdgesBox_ && showEdgesBox_->isChecked();
}

void ViewOptions::addSeparator()
{
    auto* line = new QFrame(this);
    line->setFrameStyle(QFrame::VLine | QFrame::Sunken);
    layout()->addWidget(line);
}

void ViewOptions::buildShowEdgesBox()
{
    showEdgesBox_ = new PersistentWidget<QCheckBox, bool>(QLatin1String(Group), showObjectEdgesLabel(true), true, true);
    showEdgesBox_->setText(showObjectEdgesLabel());
    showEdgesBox_->setToolTip(tr("Show edges found with current Edge Finding settings"));
    showEdgesBox_->setWhatsThis(
        tr("<p><b>%1</b> (F2)</p><p>Shows the edges of the objects found in the image.</p><p>Objects will be "
           "flood-filled to their edges when you use the %2. Check / uncheck the tick box to show / hide the "
           "<b>Object Edges</b>. Brushes work in the same manner independently of whether edges are being "
           "shown.</p><p><b><i>Consider:</i></b> Hiding the edges when working with lots of small objects.</p>%3")
            .arg(showEdgesBox_->text(), tr("<b>Local</b> and <b>Global Brushes</b>"), projectWindowHelp()));
    // Qt emits clicked() for the user's clicks but not for setChecked(). That keeps
    // setShowVectorEdges() and setShowVectorEdgesEnabled() silent; with toggled() they would send
    // both signals.
    connect(showEdgesBox_.data(), &QCheckBox::clicked, this, &ViewOptions::modified);
    connect(showEdgesBox_.data(), &QCheckBox::clicked, this, &ViewOptions::showVectorEdgesSlot);
    layout()->addWidget(showEdgesBox_);
}

void ViewOptions::buildOpacity()
{
    opacitySlider_ = new PersistentWidget<QSlider, int>(QLatin1String(Group), maskOpacityLabel(true), 153, true);
    opacitySlider_->setOrientation(Qt::Horizontal);
    // The lower end is 26 * 100 / 255 = 10 percent, so a mask cannot be faded out completely. The
    // default of 153 shows as 60 percent.
    opacitySlider_->setRange(26, 255);
    opacitySlider_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    opacityLabel_ = new QLabel(this);
    connect(opacitySlider_, &QSlider::valueChanged, this, &ViewOptions::updateMaskLabel);
    // The label first gets its longest text, the one for 100 percent, and takes its minimum size
    // from that. The bar then does not shift when the number has fewer digits. The real value
    // follows two lines below.
    updateMaskLabel(opacitySlider_->maximum());
    opacityLabel_->setMinimumSize(opacityLabel_->sizeHint());
    updateMaskLabel(opacitySlider_->value());
    // The masks' colours follow this slider.
    GmStatusArray::setOpacitySlider(opacitySlider_);

    const QString tip = tr("Adjust opacity of mask(s)");
    const QString help = tr("<p><b>%1</b></p><p>Lower the opacity to allow more of the underlying image to show "
                            "through the mask.</p><p><b><i>Consider:</i></b> Using a nearly opaque mask can help "
                            "you spot unmasked areas.</p>")
                             .arg(maskOpacityLabel()) +
                         projectWindowHelp();
    for (QWidget* widget : {static_cast<QWidget*>(opacityLabel_), static_cast<QWidget*>(opacitySlider_)}) {
        widget->setToolTip(tip);
        widget->setWhatsThis(help);
    }
    connect(opacitySlider_, &QSlider::valueChanged, this, &ViewOptions::opacityChanged);
    layout()->addWidget(opacityLabel_);
    layout()->addWidget(opacitySlider_);
}

// Fills the combo and makes it agree with the model. With persistence on, the stored choice wins
// and is pushed into the model; with it off, the combo takes the model's present resolution.
void ViewOptions::buildResolution()
{
    auto* label = new QLabel(tr("Workspace Resolution") + QLatin1Char(':'), this);
    // QMap sorts by key, so keys() and values() both run 1:1, 1:2, 1:4, 1:8. The combo indexes 0
    // to 3 used below and in syncResolutionSlot() rest on this order.
    resolutions_ = {{QStringLiteral("1:1"), 1}, {QStringLiteral("1:2"), 2}, {QStringLiteral("1:4"), 4},
                    {QStringLiteral("1:8"), 8}};
    const bool persist = persistOptions();
    resolutionCombo_ = new PersistentWidget<QComboBox, QString>(QLatin1String(Group),
                                                                QStringLiteral("Workspace Resolution"),
                                                                QStringLiteral("1:1"), persist);
    const QString title = tr("Workspace Resolution");
    resolutionCombo_->setWindowTitle(title);
    const QString tip = title + tr(" (Workspace:Source)");
    const QString help =
        QStringLiteral("<p><b>") + title + QStringLiteral("</b></p>") +
        tr("<p>When loading the image into %1, the Workspace resolution (expressed as a ratio&mdash;workspace "
           "pixels : original image pixels) is set automatically to maintain good operational speeds.</p><p>")
            .arg(productName()) +
        tr("This may be manually overridden.") +
        tr("A lower working resolution / higher ratio (e.g., 1:4) can speed up many operations, at a small cost to "
           "the accuracy of object finding.</p>") +
        tr("<p><b><i>Consider: </i></b>When loading a very large image, cancel the loading process immediately and "
           "manually adjust the Workspace Resolution. This saves time waiting for the image to load and then "
           "adjusting the resolution.</p>") +
        tr("<p><b><i>Note:</i></b> The final cut-out always retains the resolution of the original image. If you "
           "change the workspace resolution any existing <b>Masks</b> %1 will <b><i>be deleted</i></b>.</p>")
            .arg(tr("and <b>Patches</b>")) +
        projectWindowHelp();
    for (QWidget* widget : {static_cast<QWidget*>(label), static_cast<QWidget*>(resolutionCombo_)}) {
        widget->setToolTip(tip);
        widget->setWhatsThis(help);
    }

    // Must be read before clear() empties the combo.
    const QString stored = resolutionCombo_->currentText();
    resolutionCombo_->clear();
    resolutionCombo_->addItems(resolutions_.keys());
    if (persist) {
        const int index = resolutionCombo_->findText(stored);
        // A stored text that is not in the list leaves the first entry, 1:1, selected.
        if (index >= 0)
            resolutionCombo_->setCurrentIndex(index);
        // The change signal is not connected yet, so the stored choice is applied to the model by
        // hand.
        changeResolutionSlot(resolutionCombo_->currentText());
    } else {
        // A model resolution of 4 is found at index 2. One missing from the list gives -1, which
        // the next line turns into 0, that is 1:1.
        const int index = resolutions_.values().indexOf(model_->resolution());
        resolutionCombo_->setCurrentIndex(qMax(0, index));
    }
    // Connected only after the initial selection, so choosing the first entry does not send it to
    // the model. From here on, selections made by code reach the model as well as the user's.
    connect(resolutionCombo_, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            [this](int index) { changeResolutionSlot(resolutionCombo_->itemText(index)); });
    resolutionCombo_->setEnabled(true);
    layout()->addWidget(label);
    layout()->addWidget(resolutionCombo_);
}

void ViewOptions::updateMaskLabel(int value)
{
    // Integer division drops the fraction: 128 * 100 / 255 gives 50.
    const int percent = value * 100 / opacitySlider_->maximum();
    opacityLabel_->setText(QStringLiteral("%1: %2%").arg(maskOpacityLabel()).arg(percent));
}

void ViewOptions::changeResolutionSlot(const QString& text)
{
    // A text without an entry in the map counts as factor 1.
    model_->setResolution(resolutions_.value(text, 1));
    emit modified();
}

// Makes the combo follow a resolution set elsewhere. Factor 4 selects index 2; if that is a
// change, the combo's signal runs changeResolutionSlot(), which sets 4 on the model once more and
// emits modified(). An unchanged index causes no signal, which ends the round trip.
void ViewOptions::syncResolutionSlot(int, int factor)
{
    const int index = factor == 2 ? 1 : factor == 4 ? 2 : factor == 8 ? 3 : 0;
    resolutionCombo_->setCurrentIndex(index);
}

void ViewOptions::setShowVectorEdges(bool show)
{
    if (showEdgesBox_)
        showEdgesBox_->setChecked(show);
}

void ViewOptions::showVectorEdgesSlot(bool show)
{
    emit showVectorEdges(show);
}

// With the box checked, switching off remembers true and unchecks it; switching on checks it
// again. A state set by setShowVectorEdges() in between is replaced by the remembered one.
void ViewOptions::setShowVectorEdgesEnabled(bool enabled)
{
    // A repeated call must stop here: switching off twice would remember the unchecked box and
    // lose the user's choice.
    if (!showEdgesBox_ || showEdgesBox_->isEnabled() == enabled)
        return;
    // Covers a first call that switches the box on: with nothing remembered yet, its present state
    // is kept.
    if (!rememberedInitialised) {
        rememberedShowEdges = showEdgesBox_->isChecked();
        rememberedInitialised = true;
    }
    if (!enabled) {
        rememberedShowEdges = showEdgesBox_->isChecked();
        showEdgesBox_->setChecked(false);
    } else {
        showEdgesBox_->setChecked(rememberedShowEdges);
    }
    showEdgesBox_->setEnabled(enabled);
}
