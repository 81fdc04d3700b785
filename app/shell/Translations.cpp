/*
 * Picks the interface language and installs its translators in the application. The system
 * locale's name is cut down to a language code, checked against the languages this build offers,
 * and replaced by English when it is not among them. English ends there with success; another code
 * goes through load(), which calls loadOne() for the toolkit's file and then the program's. The
 * translators are kept by code in two maps, which the destructor empties.
 */
#include "shell/Translations.h"

#include "product/AppIdentity.h"
#include "product/AppLogger.h"

#include <QCoreApplication>
#include <QLocale>
#include <QRegularExpression>
#include <QSettings>
#include <QTranslator>

namespace {

// The program's texts exist in these; this build installs the second list.
const QString kOwnLanguages = QStringLiteral("de en es fr it ja");
const QString kInstalledLanguages = QStringLiteral("de en nl");
const QString kEnglish = QStringLiteral("en");

// Each translator is taken out of the application before it is deleted, and the map is cleared so
// that no dangling pointer stays in it.
void removeAll(QMap<QString, QTranslator*>& translators)
{
    for (QTranslator* translator : qAsConst(translators)) {
        QCoreApplication::removeTranslator(translator);
        delete translator;
    }
    translators.clear();
}

// Loads prefix + code into `into`; logs the outcome with `what`.
bool loadOne(QMap<QString, QTranslator*>& into, const QString& what, const QString& prefix, const QString& code)
{
    const QString folder = translationDirectory();
    const QString name = prefix + code;
    auto* translator = new QTranslator;
    const bool ok = translator->load(name, folder);
    if (ok) {
        QCoreApplication::installTranslator(translator);
        // Loading the same code again replaces its entry: the old translator is deleted first,
        // since insert() would only overwrite the pointer. For a new code value() gives null, and
        // deleting null does nothing.
        delete into.value(code);
        into.insert(code, translator);
    } else {
        delete translator;
    }
    appLog() << QStringLiteral("Loading %1 translation file %2/%3 - %4.")
                    .arg(what, folder, name, ok ? QStringLiteral("ok") : QStringLiteral("failed"));
    appLogEndl();
    return ok;
}

}  // namespace

Translations::~Translations()
{
    removeAll(toolkit_);
    removeAll(own_);
}

QString systemLanguage()
{
    return languageOf(QLocale::system().name());
}

// "de-AT" is cut at index 2 and gives "de"; a name of letters only stays whole, and one that
// starts with another character gives an empty string.
QString languageOf(const QString& localeName)
{
    QString name = localeName.trimmed();
    const int cut = name.indexOf(QRegularExpression(QStringLiteral("[^a-zA-Z]")));
    if (cut >= 0)
        name.truncate(cut);
    return name;
}

QStringList availableLanguages()
{
    const QStringList own = kOwnLanguages.split(QLatin1Char(' '));
    QStringList available;
    // Keeps the order of the installed list: "de" and "en" pass, while "nl" is dropped because
    // kOwnLanguages lacks it.
    for (const QString& code : kInstalledLanguages.split(QLatin1Char(' '))) {
        if (own.contains(code))
            available.append(code);
    }
    for (const QString& code : qAsConst(available)) {
        appLog() << "An available language: [" << code << "]";
        appLogEndl();
    }
    return available;
}

QString translationDirectory()
{
    return QSettings().value(QStringLiteral("TransDir"), appRelativePath(QStringLiteral("."))).toString();
}

bool Translations::loadActiveLanguage()
{
    return loadActiveLanguage(systemLanguage());
}

bool Translations::loadActiveLanguage(const QString& code)
{
    appLog() << "Your active language is [" << code << "]";
    appLogEndl();
    QString chosen = kEnglish;
    if (availableLanguages().contains(code)) {
        chosen = code;
        appLog() << "Loading that language's translation, if any";
    } else {
        appLog() << "No translation available for that language, using [" << kEnglish << "] instead, sorry.";
    }
    appLogEndl();
    // With "fr" the choice falls back to English, so this returns true without installing a
    // translator.
    if (chosen == kEnglish)
        return true;
    return load(chosen);
}

bool Translations::load(const QString& code)
{
    // The result for the toolkit's file is only logged: without it the program's own texts can
    // still be translated.
    loadOne(toolkit_, QStringLiteral("Qt"), QStringLiteral("qt_"), code);
    return loadOne(own_, QStringLiteral("our"), QStringLiteral("all_"), code);
}
