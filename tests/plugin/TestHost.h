// A host editor for the plug-in's tests: loads the built plug-in, drives it
// through its selectors with one layer, answers its callbacks (data
// request, document title, colour conversion, window calls, error box)
// and records what it was asked.
//
// Each test builds one TestHost. Its temporary folder stands for the
// host's TMPDIR and XDG_CONFIG_DIRS (the environment the plug-in reads, as
// a host process would have it), and holds the stub program's record.
#ifndef ORVANE_TESTS_PLUGIN_TESTHOST_H
#define ORVANE_TESTS_PLUGIN_TESTHOST_H

#include "HostLayer.h"

#include "plugin/HostInterface.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class TestHost
{
public:
    TestHost();
    ~TestHost();

    // --- Set-up
    // Names the program in the machine-wide settings.
    void installProgram(const std::string &path);
    // What the stub program does: an exit status, or "crash".
    void setStubPlan(const std::string &plan);
    // A layer of the given mode and planes (HostLayer::fill).
    void setLayer(HostImageMode mode, int planes, int width, int height, int rowPadding = 6);
    // A filter rectangle without a layer behind it (for size checks).
    void setRectOnly(HostImageMode mode, int planes, int width, int height);

    std::string title = "Layer 1";
    bool hasActiveWindow = false;
    bool colourSuiteAvailable = true;
    // The data request gives inData on an unreadable page.
    bool faultOnRead = false;
    // What the title lookup throws (it runs while the host window is hidden).
    enum class Throw { Nothing, OutOfMemory, Other };
    Throw titleThrows = Throw::Nothing;

    // --- Driving
    std::int16_t call(std::int16_t selector);
    // Loads a fresh copy of the plug-in, as after the host unloaded and
    // reloaded it, and sends every later call there.
    void reloadFromCopy();
    // Prepare, then Start; returns Start's result.
    std::int16_t prepareAndStart();

    FilterRecord record{};
    BigDocument big{};
    AboutRecord about{};
    std::intptr_t data = 0;

    // --- What happened
    int advanceStateCalls = 0;
    // (from colour space, count) of every suite conversion, in order.
    std::vector<std::pair<int, int>> conversions;
    std::vector<std::pair<std::string, std::string>> errorBoxes;
    // Window calls in order; a call made while the program's record exists is marked "+launched".
    std::vector<std::string> windowCalls;

    HostLayer layer;

    // Whether the stub program ran (it records its arguments).
    bool programRan() const;
    std::vector<std::string> programArguments() const;
    // An image file the stub recorded ("source.bin", "result.bin").
    std::vector<unsigned char> programFile(const std::string &name) const;
    // Waits (at most 20 s) until a detached stub reports --about.
    bool waitForAbout();

    std::string tempFolder() const { return m_root + "/tmp"; }
    std::string logFolder() const;
    // The plug-in's log files, oldest name first.
    std::vector<std::string> logFiles() const;
    // Lines of one log file without their time prefix.
    static std::vector<std::string> logLines(const std::string &path);
    // The length of the match of a POSIX extended regular expression that
    // starts `text`, or -1 when none does. The C library's expressions:
    // std::regex under the address checker floods GCC with false warnings.
    static int leadingMatch(const std::string &text, const std::string &pattern);
    // Whether this process still holds the file open.
    static bool fileIsOpen(const std::string &path);
    // How many hand-over mappings this process holds open.
    static int openMappings();

    // Host callbacks reach the object through this.
    static TestHost *current;

    // The path of the built plug-in and of the stub program.
    static std::string pluginPath();
    static std::string stubPath();

private:
    std::string m_root;
    void *m_library = nullptr;
    void (*m_entry)(std::int16_t, void *, std::intptr_t *, std::int16_t *) = nullptr;
    void *m_faultPage = nullptr;
    void setRecord(HostImageMode mode, int planes, int width, int height);
};

#endif
