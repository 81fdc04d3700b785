// The plug-in object on this system: shared memory, process start,
// machine-wide settings and the host window through the platform layer.
//
// The program's location is the machine-wide setting "Exe" of
// QuorleyTech/Orvane3 (platform/MachineSettings.h), looked up once per
// object. Host buffers are touched under a fault guard; a fault there
// becomes a HostFault exception. Host thread only.
#ifndef ORVANE_PLUGIN_POSIXPHOTOSHOPSHIM_H
#define ORVANE_PLUGIN_POSIXPHOTOSHOPSHIM_H

#include "plugin/PhotoshopShim.h"

#include "platform/SharedMemory.h"

#include <string>

class PosixPhotoshopShim : public PhotoshopShim
{
public:
    // configFolders: where machine-wide settings are searched (the host's
    // XDG_CONFIG_DIRS; empty means the system default).
    explicit PosixPhotoshopShim(const std::string &configFolders);
    ~PosixPhotoshopShim() override;

    void restoreHostWindow() override;
    void hideHostWindow() override;
    bool showErrorMessage(const std::string &text, const std::string &advice) override;
    std::int16_t launchApplication(std::int32_t width, std::int32_t height) override;
    bool openSession(int bytesPerPixel, std::int32_t width, std::int32_t height) override;
    void closeSession() override;
    void launchAbout(const std::string &option) override;
    bool canRun() override;
    OSErr SetImageData(int bytesPerPixel, std::int32_t width, std::int32_t height) override;

    // The program's path as configured, or "\unavailable".
    const std::string &executablePath();
    // The host's document title, empty when it has none.
    std::string documentTitle();

private:
    SharedMemory sourceMapping;
    SharedMemory resultMapping;
    void *hostWindow = nullptr;
    bool hostWindowWasEnabled = false;
    std::string programPath;
    bool programFound = false;
    std::string m_configFolders;
};

#endif
