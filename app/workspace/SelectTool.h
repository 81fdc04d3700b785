// Base of the twelve mask brushes: each paints one pixel status (keep,
// delete, blend, or erase back to unassigned) in one scope: Exact changes the
// pixels under the stroke, Local flood-fills into similar neighbouring
// regions, Global also covers similar regions anywhere in the image. A
// finished stroke becomes a select command; the brush's protect boxes choose
// which existing statuses it may change. Main thread only.
#ifndef ORVANE_SELECTTOOL_H
#define ORVANE_SELECTTOOL_H

#include <QPointer>

#include "workspace/BrushingTool.h"

class QCheckBox;

class SelectTool : public BrushingTool {
    Q_OBJECT
public:
    enum Scope { Exact = 0, Local = 1, Global = 2 };

    SelectTool(GmModel* model, int maskStatus, int scope, const QString& name, const QString& displayName, const QIcon& icon,
               const QString& shortcutText, const QString& tipText, QActionGroup* actionGroup, QWidget* actionHost,
               QWidget* toolBarOrButton, ToolOptions* optionsPanel);
    ~SelectTool() override;

    virtual int maskStatus() const;
    virtual int scope() const;
    virtual bool mayChangeKeep() const;
    virtual bool mayChangeDelete() const;
    virtual bool mayChangeBlend() const;
    virtual bool isFlooding() const;
    virtual bool protectKeepDefault() const;
    virtual bool protectDeleteDefault() const;
    virtual bool protectBlendDefault() const;

    // No image: false. Local and Global brushes also need the segmentation
    // that applies to be analysed or under analysis.
    bool isUsable() const override;
    int targetDrawMode(ArrowTarget* target) const override;
    QWidget* createOptionsPage() override;
    Brushing* strokeTo(const ImagePointF& p) override;
    // Submits the select command (which then owns the stroke) unless the
    // stroke covers nothing; reactivates a patch left at stroke start.
    void finishStroke() override;

    // 1 (unassigned) plus the statuses the protect boxes leave changeable.
    int changeableMask() const;
    QCheckBox* protectBox(int status) const;

private slots:
    void protectKeepChangedSlot(int) {}
    void protectDeleteChangedSlot(int) {}
    void protectComplexChangedSlot(int) {}

private:
    QPointer<QCheckBox> protectKeep_;
    QPointer<QCheckBox> protectDelete_;
    QPointer<QCheckBox> protectBlend_;
    int maskStatus_;
    int scope_;
    QPointer<GmRegion> patchLeft_;
};

#endif
