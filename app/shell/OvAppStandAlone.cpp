#include "shell/OvAppStandAlone.h"

#include <stdexcept>

OvAppStandAlone::OvAppStandAlone(int startMode) : OvApp(startMode)
{
}

void OvAppStandAlone::init(int& argc, char** argv)
{
    if (startMode() != StartNormal) {
        appLog() << "Plug-in hand-over (start mode " << startMode() << ") is not available in this build";
        appLogEndl();
        throw std::runtime_error("plug-in hand-over not available");
    }
    OvApp::init(argc, argv);
    createMainWindow();
}
