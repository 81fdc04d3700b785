/*
 * Looks up one string setting in a list of folders. readMachineSetting walks the folders in order,
 * findGeneralValue scans a file for the key, and iniPlainString decodes the raw text or refuses
 * it. The first file that holds the key decides: if its value is refused, later folders are not
 * tried.
 */
#include "platform/MachineSettings.h"

#include <fstream>

namespace {

std::string trimmed(const std::string &s)
{
    const char *blanks = " \t\r\n";
    const std::string::size_type b = s.find_first_not_of(blanks);
    if (b == std::string::npos)
        return std::string();
    // For " ab " b is 1 and the last kept index 2, which gives length 2.
    return s.substr(b, s.find_last_not_of(blanks) - b + 1);
}

char escapedChar(char c)
{
    switch (c) {
    case 'a': return '\a';
    case 'b': return '\b';
    case 'f': return '\f';
    case 'n': return '\n';
    case 'r': return '\r';
    case 't': return '\t';
    case 'v': return '\v';
    // Other characters stand for themselves, which covers an escaped quote or backslash.
    default: return c;
    }
}

// The raw text of key in [General] of one file; false when absent.
bool findGeneralValue(const std::string &path, const std::string &key, std::string *raw)
{
    std::ifstream in(path);
    if (!in)
        return false;
    std::string section;
    std::string line;
    while (std::getline(in, line)) {
        const std::string t = trimmed(line);
        if (t.empty() || t[0] == ';' || t[0] == '#')
            continue;
        if (t.front() == '[' && t.back() == ']') {
            section = trimmed(t.substr(1, t.size() - 2));
            continue;
        }
        const std::string::size_type eq = t.find('=');
        if (eq == std::string::npos || section != "General")
            continue;
        // The match is exact, case included, and the first one in the file wins.
        if (trimmed(t.substr(0, eq)) == key) {
            *raw = trimmed(t.substr(eq + 1));
            return true;
        }
    }
    return false;
}

} // namespace

bool iniPlainString(const std::string &raw, std::string *value)
{
    std::string text = raw;
    if (!text.empty() && text[0] == '@') {
        if (text.compare(0, 2, "@@") != 0)
            return false;
        // Drops one of the two signs: "@@home" becomes "@home".
        text.erase(0, 1);
    }
    std::string out;
    bool quoted = false;
    for (std::string::size_type i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '"') {
            // Quotes only switch the state and are not stored: "a,b" in quotes gives a,b, while
            // bare a,b is refused.
            quoted = !quoted;
        } else if (c == '\\' && i + 1 < text.size()) {
            out += escapedChar(text[++i]);
        } else if (c == ',' && !quoted) {
            return false;
        } else {
            out += c;
        }
    }
    *value = out;
    return true;
}

bool readMachineSetting(const std::string &configFolders, const std::string &organisation,
                        const std::string &application, const std::string &key, std::string *value)
{
    const std::string folders = configFolders.empty() ? std::string("/etc/xdg") : configFolders;
    std::string::size_type start = 0;
    // For "/a:/b" the passes cover 0 to 2 and 3 to 5; start then becomes 6, past the size of 5,
    // and the loop ends.
    while (start <= folders.size()) {
        std::string::size_type end = folders.find(':', start);
        if (end == std::string::npos)
            end = folders.size();
        const std::string folder = folders.substr(start, end - start);
        start = end + 1;
        // Relative entries are ignored, as the configuration-folder rules say.
        if (folder.empty() || folder[0] != '/')
            continue;
        std::string raw;
        if (findGeneralValue(folder + "/" + organisation + "/" + application + ".conf", key, &raw))
            return iniPlainString(raw, value);
    }
    return false;
}
