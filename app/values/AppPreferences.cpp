/*
 * Holds the preferences in memory between two visits to the settings: the constructor reads the
 * flags, builds the display colours and registers the object, and the destructor writes the flags
 * back. The setters change only the members, so a new value reaches the settings at destruction.
 */
#include "values/AppPreferences.h"

#include "values/GmColor.h"

#include <QObject>

namespace {

const QString PersistOptionsKey = QStringLiteral("Preferences/PersistOptions");
const QString UseTabletPressureKey = QStringLiteral("Preferences/UseTabletPressure");

// Returns a reference to the pointer, so the constructor and destructor can assign through it.
AppPreferences*& theInstance()
{
    static AppPreferences* instance = nullptr;
    return instance;
}

}  // namespace

AppPreferences::AppPreferences()
{
    persistOptions_ = settings_.value(PersistOptionsKey, false).toBool();
    useTabletPressure_ = settings_.value(UseTabletPressureKey, true).toBool();
    // The order must match ColourIndex, since colour() uses the enum value as list position:
    // ActivePatchOrForcedEdge is 5, the sixth entry.
    colours_ = {
        new GmColor(Qt::green, "Keep Mask", QObject::tr("Keep Mask"), true),
        new GmColor(Qt::red, "Delete Mask", QObject::tr("Delete Mask"), true),
        new GmColor(Qt::blue, "Blend Mask", QObject::tr("Blend Mask"), true),
        new GmColor(Qt::white, "Patch Protection", QObject::tr("Patch Protection"), true),
        new GmColor(Qt::darkYellow, "Patch or Forced Edge", QObject::tr("Patch or Forced Edge"), true),
        new GmColor(Qt::yellow, "Active Patch or Forced Edge", QObject::tr("Active Patch or Forced Edge"), true),
        new GmColor(Qt::yellow, "Color Workspace Highlight", QObject::tr("Color Workspace Highlight"), true),
    };
    theInstance() = this;
}

AppPreferences::~AppPreferences()
{
    // Clears the pointer only if it still names this object; one constructed later stays
    // registered.
    if (theInstance() == this)
        theInstance() = nullptr;
    settings_.setValue(PersistOptionsKey, persistOptions_);
    settings_.setValue(UseTabletPressureKey, useTabletPressure_);
    qDeleteAll(colours_);
    colours_.clear();
}

AppPreferences* AppPreferences::instance()
{
    return theInstance();
}
