// Machine-wide settings, read where the program's settings library keeps
// them on this system: an INI file "<folder>/<organisation>/<application>.conf"
// in one of the system configuration folders. The installer writes the file;
// nothing here writes it. Callable from any thread.
#ifndef ORVANE_PLATFORM_MACHINESETTINGS_H
#define ORVANE_PLATFORM_MACHINESETTINGS_H

#include <string>

// configFolders: colon-separated folders searched in order (the form of
// XDG_CONFIG_DIRS); empty means "/etc/xdg". Returns true and the value when
// the first file that has key in its [General] section stores a plain
// string there; false when no file has the key or the stored value is a
// list or another type.
bool readMachineSetting(const std::string &configFolders, const std::string &organisation,
                        const std::string &application, const std::string &key, std::string *value);

// One INI value as the settings library writes a string: quoted parts,
// backslash escapes, "@@" for a leading "@". False for a list (an unquoted
// comma) or a typed value ("@Variant(...)" and the like).
bool iniPlainString(const std::string &raw, std::string *value);

#endif
