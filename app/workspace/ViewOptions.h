// The bar of view settings in the main window's status bar: "Show Object
// Edges", the mask opacity and the workspace resolution. The three controls
// keep their values under the settings group "ViewOptions"; the resolution
// only while the preference PersistOptions is on. One instance, reachable
// process-wide: the canvas reads the edges box, the status array the
// opacity slider. Main thread only.
#ifndef ORVANE_VIEWOPTIONS_H
#define ORVANE_VIEWOPTIONS_H

#include <QMap>
#include <QPointer>
#include <QWidget>

#include "values/PersistentWidget.h"

class GmModel;
class QLabel;

class ViewOptions : public QWidget {
    Q_OBJECT
public:
    explicit ViewOptions(GmModel* model, QWidget* parent = nullptr);
    // Writes the settings (the resolution only with PersistOptions on now).
    ~ViewOptions() override;

    // The one bar, or null.
    static ViewOptions* instance();

    PersistentWidget<QSlider, int>* opacitySlider() const { return opacitySlider_; }
    // Null once deleted.
    PersistentWidget<QCheckBox, bool>* showEdgesBox() const { return showEdgesBox_; }
    PersistentWidget<QComboBox, QString>* resolutionCombo() const { return resolutionCombo_; }
    QLabel* opacityLabel() const { return opacityLabel_; }
    // Whether the box exists and is checked.
    bool showsObjectEdges() const;

signals:
    void modified();
    void showVectorEdges(bool show);
    void opacityChanged(int opacity);

public slots:
    void syncResolutionSlot(int oldFactor, int factor);
    // No modified() or showVectorEdges().
    void setShowVectorEdges(bool show);
    // A box switched off shows unchecked and gets the user's choice back
    // when switched on again.
    void setShowVectorEdgesEnabled(bool enabled);

private slots:
    void changeResolutionSlot(const QString& text);
    void showVectorEdgesSlot(bool show);
    void updateMaskLabel(int value);

private:
    void buildShowEdgesBox();
    void buildOpacity();
    void buildResolution();
    void addSeparator();

    GmModel* model_;
    QPointer<PersistentWidget<QCheckBox, bool>> showEdgesBox_;
    PersistentWidget<QSlider, int>* opacitySlider_ = nullptr;
    PersistentWidget<QComboBox, QString>* resolutionCombo_ = nullptr;
    QMap<QString, int> resolutions_;
    QLabel* opacityLabel_ = nullptr;
};

#endif
