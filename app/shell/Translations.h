// The user interface language: the system locale's language when this build
// installs a translation for it, else English (the texts' own language, no
// file needed). Two translators per language, loaded from the folder named
// by the "TransDir" setting (default the program's folder): "qt_<code>" for
// the toolkit's texts and "all_<code>" for the program's.
//
// Owned by the application object; loads after the toolkit application
// exists and before any window is built. Main thread only.
#ifndef ORVANE_TRANSLATIONS_H
#define ORVANE_TRANSLATIONS_H

#include <QMap>
#include <QString>
#include <QStringList>

class QTranslator;

class Translations {
public:
    Translations() = default;
    // Removes every translator from the application and deletes it.
    ~Translations();
    Translations(const Translations&) = delete;
    Translations& operator=(const Translations&) = delete;

    // Chooses the language and loads it; true for English or when the
    // program's own file was loaded. The log tells what happened.
    bool loadActiveLanguage();
    // The same for a given active language code (tests pass it).
    bool loadActiveLanguage(const QString& code);
    // Loads both files of one language; true when the "all_" file loaded.
    bool load(const QString& code);

    int installedCount() const { return toolkit_.size() + own_.size(); }

private:
    QMap<QString, QTranslator*> toolkit_;
    QMap<QString, QTranslator*> own_;
};

// The system locale's language code: its name cut before the first
// character that is not a letter ("en_GB" gives "en").
QString systemLanguage();
QString languageOf(const QString& localeName);
// The languages of this build that the program's texts exist in ("de",
// "en"); each is logged.
QStringList availableLanguages();
// The "TransDir" setting, default the program's folder.
QString translationDirectory();

#endif
