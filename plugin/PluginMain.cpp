// The plug-in's entry: one plug-in object per filter run in the host's data
// word, every exception turned into a host result code, and the log opened
// on the first call of a run and closed after its last.
#include "plugin/HostInterface.h"
#include "plugin/LayerTransfer.h"
#include "plugin/PosixPhotoshopShim.h"
#include "plugin/ShimLogger.h"

#include "platform/HostWindow.h"

#include <cstdlib>
#include <iostream>
#include <new>

namespace {

// True from loading until the first plug-in object exists: a data word seen
// before that belongs to an earlier load of the library.
bool g_unloaded = true;

std::string environmentValue(const char *name)
{
    const char *value = std::getenv(name);
    return value ? value : "";
}

// A failed allocation throws std::bad_alloc for the duration of a call,
// whatever new-handler the host has installed.
class NewHandlerScope
{
public:
    NewHandlerScope() : m_previous(std::set_new_handler(nullptr)) {}
    ~NewHandlerScope() { std::set_new_handler(m_previous); }
    NewHandlerScope(const NewHandlerScope &) = delete;
    NewHandlerScope &operator=(const NewHandlerScope &) = delete;

private:
    std::new_handler m_previous;
};

PhotoshopShim *AllocatePlugin()
{
    shimLog() << "AllocatePlugin" << std::endl;
    // The settings folders are the host's environment, read here at the edge.
    return new (std::nothrow) PosixPhotoshopShim(environmentValue("XDG_CONFIG_DIRS"));
}

void releasePlugin(std::intptr_t *data)
{
    delete reinterpret_cast<PhotoshopShim *>(*data);
    *data = 0;
}

void PluginMainCatchingCppExceptions(std::int16_t selector, void *params, std::intptr_t *data,
                                     std::int16_t *result)
{
    NewHandlerScope newHandler;
    shimLog() << "PluginMainCatchingCppExceptions, begin" << std::endl;
    SPBasicSuite *basic = selector == SelectorAbout ? static_cast<AboutRecord *>(params)->sSPBasic
                                                    : static_cast<FilterRecord *>(params)->sSPBasic;
    shimLog() << "PluginMainCatchingCppExceptions, sSPBasic = " << static_cast<void *>(basic) << std::endl;
    try {
        auto *plugin = reinterpret_cast<PhotoshopShim *>(*data);
        bool skip = false;
        if (!plugin) {
            plugin = AllocatePlugin();
            if (plugin) {
                *data = reinterpret_cast<std::intptr_t>(plugin);
                g_unloaded = false;
            } else {
                shimLog() << "PluginMainCatchingCppExceptions, ERROR allocating plugin" << std::endl;
                *result = HostResultOutOfMemory;
                skip = true;
            }
        } else if (g_unloaded) {
            shimLog() << "PluginMainCatchingCppExceptions, (plugin != NULL && unloaded)" << std::endl;
            *result = HostResultBadParameter;
            *data = 0;
            skip = true;
        }
        if (!skip) {
            const bool done = plugin->Message(selector, params);
            *result = plugin->GetError();
            if (done) {
                shimLog() << "PluginMainCatchingCppExceptions, plugin->Message() == Done " << std::endl;
                releasePlugin(data);
            } else if (selector == SelectorContinue) {
                // The plug-in never asks for more data, so a Continue is a host's mistake.
                *result = HostResultBadParameter;
                shimLog() << "PluginMainCatchingCppExceptions: CONTINUE!" << std::endl;
                clearFilterRects(*static_cast<FilterRecord *>(params));
                releasePlugin(data);
            } else if (selector == SelectorStart && *result != 0) {
                shimLog() << "PluginMainCatchingCppExceptions, failed to Start. error: " << *result << std::endl;
                releasePlugin(data);
            }
        }
    } catch (const HostFault &) {
        throw;
    } catch (const std::bad_alloc &) {
        shimLogEndLine();
        *result = HostResultOutOfMemory;
        shimLog() << "PluginMainCatchingCppExceptions, bad_alloc exception caught. *result = " << *result
                  << std::endl;
        releasePlugin(data);
    } catch (...) {
        shimLogEndLine();
        *result = HostResultBadParameter;
        shimLog() << "PluginMainCatchingCppExceptions, unnamed (...) exception caught. *result = " << *result
                  << std::endl;
        releasePlugin(data);
    }
    shimLog() << "PluginMainCatchingCppExceptions, restored old_new_handler" << std::endl;
    shimLog() << "PluginMainCatchingCppExceptions, returns" << std::endl;
}

// A memory fault in the host's buffers: the host gets 201 and a message,
// its window comes back, and the object stays for the host to finish.
void PluginMainCatchingStructuredExceptions(std::int16_t selector, void *params, std::intptr_t *data,
                                            std::int16_t *result)
{
    try {
        PluginMainCatchingCppExceptions(selector, params, data, result);
    } catch (const HostFault &) {
        shimLogEndLine();
        *result = HostResultFault;
        if (selector != SelectorAbout)
            clearFilterRects(*static_cast<FilterRecord *>(params));
        hostWindowHooks().showErrorBox("Orvane 3 has encountered a serious problem and will attempt to return to "
                                       "the plugin host.\n\nPlease save your work as soon as possible and re-start "
                                       "the plugin host.",
                                       "Orvane 3");
        if (*data)
            reinterpret_cast<PhotoshopShim *>(*data)->restoreHostWindow();
    }
}

void logCall(const char *what, std::int16_t selector, const std::intptr_t *data, const std::int16_t *result)
{
    shimLog() << what << selector << ", unloaded = " << (g_unloaded ? 1 : 0)
              << ", *data = " << reinterpret_cast<void *>(*data) << ", *result = " << *result << std::endl;
}

} // namespace

extern "C" __attribute__((visibility("default"))) void PluginMain(std::int16_t selector, void *params,
                                                                  std::intptr_t *data, std::int16_t *result)
{
    if (!data || !result)
        return;
    if (!params) {
        *result = HostResultBadParameter;
        return;
    }
    try {
        if (!ShimLogger::instance())
            new ShimLogger(environmentValue("TMPDIR"));
    } catch (...) {
        // Without memory for a log the call still runs, unlogged.
    }
    try {
        logCall("PluginMain, begins with selector = ", selector, data, result);
        PluginMainCatchingStructuredExceptions(selector, params, data, result);
        logCall("PluginMain, returns with selector = ", selector, data, result);
    } catch (...) {
        // Only an allocation for a log line gets out here; the host still gets an answer.
        if (*result == 0)
            *result = HostResultOutOfMemory;
    }
    if (selector == SelectorFinish || (selector == SelectorStart && *result != 0)) {
        std::cerr << "Closing logfile\n";
        delete ShimLogger::instance();
    }
}
