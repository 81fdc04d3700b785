// The base of the blending controls: builds its controls on first use and
// moves values between them and a blending record. The controls write into
// the current record (the active patch's, else the image's) as they change;
// nothing reaches the image before the next cut-out.
// Main thread only.
#ifndef ORVANE_BLENDOPTSWIDGET_H
#define ORVANE_BLENDOPTSWIDGET_H

#include <QObjectCleanupHandler>
#include <QWidget>

class BlendingOptions;
class GmModel;
class QBoxLayout;

class BlendOptsWidget : public QWidget {
    Q_OBJECT
public:
    explicit BlendOptsWidget(GmModel* model, bool persistent);

    // Record to controls; null only builds the controls.
    virtual void readOptions(BlendingOptions* record) = 0;
    // Controls to record; null does nothing.
    virtual void writeOptions(BlendingOptions* record) = 0;
    // Gives the widget its layout and controls once; then the controls show
    // the current record (or, for a persistent widget with "Restore from
    // Last Session" on, the record takes the controls' restored values).
    void ensureBuilt();

    bool isPersistent() const { return persistent_; }

    // The record the controls edit: the active patch's, else the image's.
    BlendingOptions* currentRecord() const;
    BlendingOptions* imageRecord() const;

protected:
    GmModel* model() const { return model_; }
    virtual void buildControls(QBoxLayout* layout) = 0;
    // Whether the persistent controls write their settings when destroyed.
    bool writesSettings() const;
    void paintEvent(QPaintEvent* event) override;

    // Owns what buildControls makes, placed in a layout or not.
    QObjectCleanupHandler built_;

private:
    GmModel* model_;
    bool persistent_;
};

#endif
