// The application preferences: whether option panels and the document start
// from the last session's values ("Preferences/PersistOptions", default off),
// whether pen pressure scales the brush ("Preferences/UseTabletPressure",
// default on) and the seven display colours. One instance, made by the
// application object at start and destroyed at exit; its constructor makes it
// the process-wide preferences object. Flags are written at destruction.
// Main thread only.
#ifndef ORVANE_APPPREFERENCES_H
#define ORVANE_APPPREFERENCES_H

#include <QList>
#include <QSettings>

class GmColor;

class AppPreferences {
public:
    // Indexes of the display colours.
    enum ColourIndex {
        KeepMask = 0,
        DeleteMask = 1,
        BlendMask = 2,
        PatchProtection = 3,
        PatchOrForcedEdge = 4,
        ActivePatchOrForcedEdge = 5,
        ColorWorkspaceHighlight = 6,
        ColourCount = 7
    };

    AppPreferences();
    ~AppPreferences();
    AppPreferences(const AppPreferences&) = delete;
    AppPreferences& operator=(const AppPreferences&) = delete;

    // The process-wide preferences; null before the application makes them
    // and after they are destroyed.
    static AppPreferences* instance();

    bool persistOptions() const { return persistOptions_; }
    void setPersistOptions(bool on) { persistOptions_ = on; }
    bool useTabletPressure() const { return useTabletPressure_; }
    void setUseTabletPressure(bool on) { useTabletPressure_ = on; }

    // The seven colours in index order; owned by the preferences.
    const QList<GmColor*>& colours() const { return colours_; }
    GmColor* colour(ColourIndex index) const { return colours_.at(index); }

private:
    bool persistOptions_ = false;
    QList<GmColor*> colours_;
    bool useTabletPressure_ = true;
    QSettings settings_;
};

#endif
