/*
 * Keeps a colour in use beside its default and its last committed value, and ties it to the
 * settings store, an action and a swatch button. Changes to the colour in use made by the slots go
 * through setCurrent, which refreshes the swatch and then signals. A persisted colour is read at
 * construction and written back only at destruction. The chooser and the status message go through
 * process-wide hooks shared by all colours, with the toolkit's dialog as the fallback chooser.
 */
#include "values/GmColor.h"

#include <QAction>
#include <QApplication>
#include <QColorDialog>
#include <QIcon>
#include <QPixmap>
#include <QToolButton>
#include <QVariantMap>

namespace {

const QString ColorsGroup = QStringLiteral("Colors/");
const char* const CurrentKey = "qColor_";
const char* const DefaultKey = "default_";
const char* const NameKey = "keyname_";
const char* const DescriptionKey = "desc_";
const char* const PersistKey = "persist_";
const int SwatchSize = 32;

// A function-local static is built on first use, so the hook exists even if it is set during
// static initialisation.
GmColor::ChooserHook& chooserHook()
{
    static GmColor::ChooserHook hook;
    return hook;
}

GmColor::StatusMessageHook& statusMessageHook()
{
    static GmColor::StatusMessageHook hook;
    return hook;
}

void showStatusMessage(const QString& message)
{
    if (statusMessageHook())
        statusMessageHook()(message);
}

// A stored component, or the fallback when it is missing or not a byte.
int component(const QSettings& settings, const QString& key, int fallback)
{
    bool ok = false;
    const int v = settings.value(key).toInt(&ok);
    return ok && v >= 0 && v <= 255 ? v : fallback;
}

}  // namespace

GmColor::GmColor(const QColor& defaultColour, const QString& key, const QString& description, bool persisted,
                 QObject* parent)
    : QObject(parent),
      current_(defaultColour),
      default_(defaultColour),
      key_(key),
      description_(description),
      persisted_(persisted ? 1 : 0),
      writesSettings_(persisted)
{
    if (persisted)
        readSettings();
    // Taken after the settings are read, so a revert returns to the restored colour and not to the
    // default.
    committed_ = current_;
}

GmColor::GmColor(const QVariant& saved, QObject* parent) : QObject(parent)
{
    const QVariantMap map = saved.toMap();
    current_ = map.value(CurrentKey).value<QColor>();
    default_ = map.value(DefaultKey).value<QColor>();
    key_ = map.value(NameKey).toString();
    description_ = map.value(DescriptionKey).toString();
    // The flag is kept only so that toVariant can write it back; writesSettings_ stays false, so
    // the destructor stores nothing.
    persisted_ = map.value(PersistKey).toInt() != 0 ? 1 : 0;
    committed_ = current_;
}

GmColor::~GmColor()
{
    // The button has no QObject parent here, but a widget that adopted it may have destroyed it
    // already. The QPointer is then null and the delete does nothing.
    delete button_.data();
    if (!writesSettings_)
        return;
    const QString base = ColorsGroup + key_;
    // Stores the colour in use, not the committed one, so an edit to be abandoned must be reverted
    // before destruction.
    settings_.setValue(base, current_);
    settings_.setValue(base + "_red", current_.red());
    settings_.setValue(base + "_green", current_.green());
    settings_.setValue(base + "_blue", current_.blue());
}

void GmColor::readSettings()
{
    const QString base = ColorsGroup + key_;
    if (settings_.contains(base + "_red")) {
        // Each component falls back on its own: a stored red of 300 takes the default's red, while
        // valid green and blue entries are kept.
        current_ = QColor(component(settings_, base + "_red", default_.red()),
                          component(settings_, base + "_green", default_.green()),
                          component(settings_, base + "_blue", default_.blue()));
        return;
    }
    const QColor stored = settings_.value(base, default_).value<QColor>();
    current_ = stored.isValid() ? stored : default_;
}

void GmColor::setCurrent(const QColor& colour)
{
    current_ = colour;
    // The colour and swatch are updated before the signal, so receivers already see the new state.
    // The signal is sent even when the colour is unchanged.
    updateIcon();
    emit colorChanged(current_);
}

QVariant GmColor::toVariant() const
{
    QVariantMap map;
    map.insert(CurrentKey, current_);
    map.insert(DefaultKey, default_);
    map.insert(NameKey, key_);
    map.insert(DescriptionKey, description_);
    map.insert(PersistKey, persisted_);
    return map;
}

QAction* GmColor::action()
{
    if (!action_) {
        action_ = new QAction(this);
        action_->setText(tr("Change ", "[ov3]") + description_ + tr(" color", "[ov3]"));
        connect(action_, &QAction::triggered, this, &GmColor::changeColorSlot);
        // Needs action_ to be set, since updateIcon returns early without one.
        updateIcon();
    }
    return action_;
}

QToolButton* GmColor::button()
{
    if (!button_) {
        button_ = new QToolButton;
        button_->setFocusPolicy(Qt::NoFocus);
        button_->setDefaultAction(action());
        button_->setToolTip(action()->text());
        button_->setIconSize(QSize(SwatchSize, SwatchSize));
    }
    return button_;
}

void GmColor::updateIcon()
{
    // The button shows its default action's icon, so updating the action repaints the button too.
    if (!action_)
        return;
    QPixmap swatch(SwatchSize, SwatchSize);
    swatch.fill(current_);
    action_->setIcon(QIcon(swatch));
}

void GmColor::restoreDefaultSlot()
{
    setCurrent(default_);
}

void GmColor::revertChangeSlot()
{
    setCurrent(committed_);
}

void GmColor::commitChangeSlot()
{
    committed_ = current_;
}

void GmColor::loadCustomColours()
{
    const QSettings settings;
    const int stored = settings.value(ColorsGroup + "NumCustomColors", 0).toInt();
    // A missing or negative stored count makes the loop run zero times.
    const int n = qMin(QColorDialog::customCount(), stored);
    for (int i = 0; i < n; ++i) {
        bool ok = false;
        const uint rgb = settings.value(ColorsGroup + QString("CustomColor%1").arg(i)).toUInt(&ok);
        // Masking drops the alpha byte that rgb() stored: 0xff102030 becomes 0x102030. An entry
        // that is not a number becomes black.
        QColorDialog::setCustomColor(i, ok ? QColor(QRgb(rgb) & 0xffffff) : QColor(Qt::black));
    }
}

void GmColor::storeCustomColours()
{
    const int n = QColorDialog::customCount();
    settings_.setValue(ColorsGroup + "NumCustomColors", n);
    for (int i = 0; i < n; ++i)
        settings_.setValue(ColorsGroup + QString("CustomColor%1").arg(i), uint(QColorDialog::customColor(i).rgb()));
}

void GmColor::changeColorSlot()
{
    // Shared by all colours. Loading has to come before the first store, which would otherwise
    // overwrite the saved custom colours with the dialog's initial ones.
    static bool customColoursLoaded = false;
    if (!customColoursLoaded) {
        customColoursLoaded = true;
        loadCustomColours();
    }
    showStatusMessage(tr("Select ", "[ov3]") + description_ + tr(" color", "[ov3]"));
    const QColor chosen = chooserHook() ? chooserHook()(current_)
                                        : QColorDialog::getColor(current_, QApplication::activeWindow());
    // Cancelling gives an invalid colour, so neither the settings nor the colour in use change;
    // the message is cleared either way.
    if (chosen.isValid()) {
        storeCustomColours();
        setCurrent(chosen);
    }
    showStatusMessage(QString());
}

void GmColor::setChooserHook(ChooserHook hook)
{
    chooserHook() = std::move(hook);
}

void GmColor::setStatusMessageHook(StatusMessageHook hook)
{
    statusMessageHook() = std::move(hook);
}
