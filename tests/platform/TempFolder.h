// A temporary folder for one test, removed with everything in it.
#ifndef ORVANE_TESTS_PLATFORM_TEMPFOLDER_H
#define ORVANE_TESTS_PLATFORM_TEMPFOLDER_H

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>

// Owns the folder for the object's lifetime. Copying is deleted because the first copy destroyed
// would remove the folder under the other.
class TempFolder
{
public:
    TempFolder()
    {
        // mkdtemp replaces the six X characters in place, so this must be a writable array and not
        // a literal.
        char path[] = "/tmp/orvane-platform-XXXXXX";
        if (!::mkdtemp(path))
            throw std::runtime_error("mkdtemp failed");
        m_path = path;
    }
    ~TempFolder()
    {
        // The overload with an error code does not report a failed removal by throwing, which
        // would end the program from a destructor.
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }
    TempFolder(const TempFolder &) = delete;
    TempFolder &operator=(const TempFolder &) = delete;

    const std::string &path() const { return m_path; }
    std::string file(const std::string &name) const { return m_path + "/" + name; }

private:
    std::string m_path;
};

#endif
