// A named colour preference: the colour in use, its default and the colour
// last confirmed with OK in the preferences dialog, optionally kept in the
// settings store under "Colors/" + key, with a chooser action and a swatch
// button made on first request. Main thread only.
//
// Settings of a persisted colour with key K: "Colors/K_red", "_green" and
// "_blue" (ints), and "Colors/K" (a colour) read only when "_red" is absent;
// all four are written when the colour is destroyed. The chooser's custom
// colours are shared by all colours: "Colors/NumCustomColors" and
// "Colors/CustomColor0", "Colors/CustomColor1", ... (RGB numbers).
#ifndef ORVANE_GMCOLOR_H
#define ORVANE_GMCOLOR_H

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QSettings>
#include <QString>
#include <QVariant>

#include <functional>

class QAction;
class QToolButton;

class GmColor : public QObject {
    Q_OBJECT
public:
    // Asks the user for a colour starting at `initial`; an invalid colour
    // means the user cancelled.
    using ChooserHook = std::function<QColor(const QColor& initial)>;
    // Shows a status-bar message without time-out; empty clears it.
    using StatusMessageHook = std::function<void(const QString& message)>;

    // A persisted colour reads its current value from the settings store.
    GmColor(const QColor& defaultColour, const QString& key, const QString& description, bool persisted,
            QObject* parent = nullptr);
    // From the saved map of toVariant(); the settings store is neither read
    // nor written, whatever the map's persist flag says (a project file must
    // not rewrite the user's settings).
    explicit GmColor(const QVariant& saved, QObject* parent = nullptr);
    // A persisted colour writes itself to the settings store.
    ~GmColor() override;

    QColor current() const { return current_; }
    QColor defaultColour() const { return default_; }
    QColor committed() const { return committed_; }
    QString key() const { return key_; }
    QString description() const { return description_; }
    bool isPersisted() const { return persisted_ != 0; }

    // Sets the colour in use from code (a pipette, a panel); repaints the
    // swatch and emits colorChanged.
    void setCurrent(const QColor& colour);

    // {"qColor_", "default_", "keyname_", "desc_", "persist_"}.
    QVariant toVariant() const;

    // "Change <description> color", with a 32 x 32 swatch; owned by the colour.
    QAction* action();
    // A swatch button (no parent, no keyboard focus) whose default action is
    // action(); owned by the colour, which deletes it when it is destroyed.
    QToolButton* button();
    void updateIcon();

    // Gives the chooser dialog the custom colours kept in the settings store
    // (at most as many as the dialog holds); changeColorSlot does this once a run.
    static void loadCustomColours();

    // Empty hooks restore the default colour dialog and no message.
    static void setChooserHook(ChooserHook hook);
    static void setStatusMessageHook(StatusMessageHook hook);

signals:
    void colorChanged(QColor colour);

public slots:
    void restoreDefaultSlot();
    void revertChangeSlot();
    void commitChangeSlot();
    // Lets the user choose the colour in the toolkit's colour dialog.
    void changeColorSlot();

private:
    void readSettings();
    void storeCustomColours();

    QColor current_;
    QColor default_;
    QColor committed_;
    QString key_;
    QString description_;
    QSettings settings_;
    QAction* action_ = nullptr;
    QPointer<QToolButton> button_;
    int persisted_ = 0;
    bool writesSettings_ = false;
};

#endif
