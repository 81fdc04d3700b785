/*
 * Connects a set of blending controls, supplied by a subclass, with the record they edit.
 * ensureBuilt must run before the controls are used; it builds them and then copies values one
 * way, from or to the current record.
 */
#include "options/BlendOptsWidget.h"

#include "model/GmModel.h"
#include "model/GmRegion.h"
#include "values/AppPreferences.h"
#include "values/BlendingStuff.h"

#include <QPainter>
#include <QStyleOption>
#include <QVBoxLayout>

BlendOptsWidget::BlendOptsWidget(GmModel* model, bool persistent) : QWidget(nullptr), model_(model), persistent_(persistent) {}

void BlendOptsWidget::ensureBuilt()
{
    // The layout doubles as the "already built" mark. Building cannot happen in the constructor,
    // where the subclass's buildControls is not yet callable.
    if (layout())
        return;
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    buildControls(box);
    // Restored control values win over the record here; otherwise the record wins.
    if (writesSettings())
        writeOptions(currentRecord());
    else
        readOptions(currentRecord());
}

BlendingOptions* BlendOptsWidget::currentRecord() const
{
    GmModel* model = model_;
    // Looked up on each call, so the result follows a change of active patch.
    if (GmRegion* patch = model->activeRegion())
        return &patch->blending().options;
    return imageRecord();
}

BlendingOptions* BlendOptsWidget::imageRecord() const
{
    BlendingStuff* holder = model_->imageBlendage();
    // May be null; readOptions and writeOptions must accept that.
    return holder ? &holder->options : nullptr;
}

bool BlendOptsWidget::writesSettings() const
{
    AppPreferences* preferences = AppPreferences::instance();
    return persistent_ && preferences && preferences->persistOptions();
}

void BlendOptsWidget::paintEvent(QPaintEvent*)
{
    // Lets style sheets paint the background.
    QStyleOption option;
    option.initFrom(this);
    QPainter painter(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
}
