// A selectable target of the document: a patch or a forced edge. The model
// lists the targets and deletes them; each kind says what it is and how it
// rejoins a new engine session. This is the side the model and the engine
// commands use; the target kinds add their shapes, tools' behaviour and
// saved maps. Main thread only.
#ifndef ORVANE_ARROWTARGET_H
#define ORVANE_ARROWTARGET_H

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QVariant>

class ForcedEdge;
class GmModel;
class GmRegion;
class Shape;

class ArrowTarget : public QObject {
public:
    // The model that lists the target.
    explicit ArrowTarget(GmModel* model);
    ~ArrowTarget() override;

    // Null once the model is gone.
    GmModel* model() const;

    virtual Shape* shape() = 0;
    virtual GmRegion* asRegion() = 0;
    virtual ForcedEdge* asForcedEdge() = 0;
    virtual bool isBrushRegion() const { return false; }
    virtual bool isForcedEdge() const { return false; }
    virtual void activate() = 0;
    virtual void deactivate() = 0;
    virtual bool isActive() const = 0;
    // The user moved or reshaped the target (the select tool calls it).
    virtual void edited() = 0;
    // "Active Patch or Forced Edge" when active, else "Patch or Forced
    // Edge", read from the preference at every call.
    virtual QColor outlineColour() const;
    // Rejoins a newly opened engine session.
    virtual void resetForSession() = 0;
    virtual QVariant toVariant() const = 0;

    // A patch: the model announces it as the ready active patch.
    void emitReadyIfRegion();

protected:
    // A tool can still hold the target while the model goes at exit.
    QPointer<GmModel> model_;
};

#endif
