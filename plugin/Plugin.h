// The plug-in object's base classes.
//
// The host's data word holds one plug-in object per filter run; the entry
// (PluginMain.cpp) passes each selector to Message and gives the host the
// object's error as the call's result.
#ifndef ORVANE_PLUGIN_PLUGIN_H
#define ORVANE_PLUGIN_PLUGIN_H

#include <cstdint>
#include <exception>

class Plugin
{
public:
    // Returns true: the object is done with once About has run.
    virtual bool About() = 0;
    virtual ~Plugin() = default;
    // Handles one selector; true when the object is done with.
    virtual bool Message(std::int16_t selector, void *block) = 0;

    std::int16_t GetError() const { return error; }

protected:
    std::int16_t error = 0;
};

class FilterPlugin : public Plugin
{
};

// A memory fault caught while touching the host's buffers. It passes the
// entry's exception handling untouched, to be answered as a serious problem.
class HostFault : public std::exception
{
public:
    explicit HostFault(int signal) : m_signal(signal) {}
    int signal() const { return m_signal; }
    const char *what() const noexcept override { return "memory fault in host data"; }

private:
    int m_signal;
};

#endif
