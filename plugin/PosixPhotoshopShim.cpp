/*
 * Carries one filter run's layer to the separate program and back, using shared memory.
 * openSession creates a source and a result mapping and fills both with the layer,
 * launchApplication passes their handles to the program and waits, SetImageData copies the result
 * mapping into the host's output, and closeSession drops both. The calls depend on that order,
 * because the later ones use the mappings that openSession leaves in the object. Bulk copies to
 * and from the host's buffers run under a fault guard, and a fault leaves as a HostFault, which
 * the entry answers by calling restoreHostWindow.
 */
#include "plugin/PosixPhotoshopShim.h"

#include "plugin/HandOffArguments.h"
#include "plugin/LayerTransfer.h"
#include "plugin/ShimLogger.h"

#include "platform/FaultGuard.h"
#include "platform/HostWindow.h"
#include "platform/MachineSettings.h"
#include "platform/ProcessStart.h"

#include <cerrno>
#include <cstring>
#include <new>
#include <vector>

namespace {

// Stands in for the path when no usable setting is found. Being non-empty, it also marks the
// lookup as done; programFound, not this text, tells whether a path was configured.
const char *const unavailablePath = "\\unavailable";
// The longest program path taken from the settings, in bytes.
const std::size_t maxProgramPath = 260;

// Runs f under the fault guard; a fault becomes a HostFault.
template <typename F>
void touchHostMemory(F &&f)
{
    // The guard returns 0 or the number of the signal it caught. The exception is raised only
    // after the guard has returned, not from inside the guarded code.
    const int signal = runFaultGuarded(f);
    if (signal != 0)
        throw HostFault(signal);
}

} // namespace

PosixPhotoshopShim::PosixPhotoshopShim(const std::string &configFolders)
    : m_configFolders(configFolders)
{
}

PosixPhotoshopShim::~PosixPhotoshopShim() = default;

// The first call reads the setting and later calls return the stored text. A failed lookup is
// stored too, so a changed setting is seen only by a new plug-in object.
const std::string &PosixPhotoshopShim::executablePath()
{
    if (!programPath.empty())
        return programPath;
    programPath = unavailablePath;
    std::string value;
    int code = ENOENT;
    if (readMachineSetting(m_configFolders, "QuorleyTech", "Orvane3", "Exe", &value)) {
        // Keeps the text before the first zero byte, or all of it when there is none, so a stored
        // terminator does not become part of the path.
        value = value.substr(0, value.find('\0'));
        if (value.empty()) {
            code = ENOENT;
        } else if (value.size() > maxProgramPath) {
            // A path of 260 bytes is still accepted and one of 261 is refused. The code goes only
            // to the log; callers see the placeholder path.
            code = ENAMETOOLONG;
        } else {
            programPath = value;
            programFound = true;
            code = 0;
        }
    }
    shimLog() << "Plugin executable is [" << programPath << "]" << code << std::endl;
    return programPath;
}

bool PosixPhotoshopShim::canRun()
{
    // The sentinel path is never looked at on disk.
    const std::string &path = executablePath();
    if (!programFound || !isStartableProgram(path)) {
        error = HostResultFileNotFound;
        return false;
    }
    // Without a filter record there is no layer to check, so the program's presence alone decides.
    if (!filterRecord)
        return true;
    if (hasAlphaChannel(*filterRecord))
        return true;
    showErrorMessage("Orvane requires a layer in an RGBA or CMYKA image format, including an alpha channel.\n",
                     "Please add an alpha channel to your image (and, for some plugin hosts, convert it to filter "
                     "layer) and try again.");
    // Unlike the missing program above, this refusal leaves error as it was; the message box is
    // the only report.
    return false;
}

bool PosixPhotoshopShim::showErrorMessage(const std::string &text, const std::string &advice)
{
    const std::string body = text + "\n\n" + advice;
    return hostWindowHooks().showErrorBox(body.c_str(), "Orvane");
}

void PosixPhotoshopShim::hideHostWindow()
{
    const HostWindowHooks hooks = hostWindowHooks();
    // Stored even when null, which is how restoreHostWindow knows that there is nothing to give
    // back.
    hostWindow = hooks.activeWindow();
    if (!hostWindow)
        return;
    hooks.minimise(hostWindow);
    hooks.hide(hostWindow);
    // Must be read before the window is disabled below. Read afterwards it would be false, and
    // restoreHostWindow would leave the window disabled.
    hostWindowWasEnabled = hooks.isEnabled(hostWindow);
    hooks.enable(hostWindow, false);
}

void PosixPhotoshopShim::restoreHostWindow()
{
    if (!hostWindow)
        return;
    const HostWindowHooks hooks = hostWindowHooks();
    hooks.showRestore(hostWindow);
    hooks.enable(hostWindow, hostWindowWasEnabled);
    // Makes a second call do nothing. The entry calls this method after a fault without knowing
    // whether the window was already given back.
    hostWindow = nullptr;
}

// Each failure sets error and returns at once, leaving any mapping already created for
// closeSession. The two views last only for this call, while the mappings are members and stay for
// the program to use.
bool PosixPhotoshopShim::openSession(int bytesPerPixel, std::int32_t width, std::int32_t height)
{
    const std::uint64_t size = handOffBytes(bytesPerPixel, width, height);
    if (!handOffFits(size)) {
        shimLog() << "Required buffer too large at" << size << "bytes" << std::endl;
        error = HostResultOutOfMemory;
        return false;
    }
    shimLog() << "Temporary file size: " << size << std::endl;
    if (!sourceMapping.create(size)) {
        shimLog() << "Unable to create mapping to ov3" << width << " x " << height << sourceMapping.lastError()
                  << std::endl;
        error = HostResultOutOfMemory;
        return false;
    }
    SharedMemoryView source(sourceMapping, size);
    if (!source.isValid()) {
        shimLog() << "Unable to map buffer to ov3" << size << source.error() << std::endl;
        error = HostResultOutOfMemory;
        return false;
    }
    if (!resultMapping.create(size)) {
        shimLog() << "Unable to create mapping to ov3" << width << " x " << height << resultMapping.lastError()
                  << std::endl;
        error = HostResultOutOfMemory;
        return false;
    }
    SharedMemoryView result(resultMapping, size);
    if (!result.isValid()) {
        shimLog() << "Unable to create mapping from ov3" << width << " x " << height << result.error() << std::endl;
        error = HostResultOutOfMemory;
        return false;
    }
    OSErr filled = 0;
    // A fault here leaves as an exception rather than as false, so the code below is skipped and
    // the mappings remain open in the object.
    touchHostMemory([&] { filled = readLayer(*filterRecord, source.data(), width, height); });
    if (filled != 0) {
        error = filled;
        return false;
    }
    // The result starts as a copy of the layer, so wherever the program writes nothing, the copy
    // back returns the original pixels.
    std::memcpy(result.data(), source.data(), size);
    return true;
}

// Also has to cope with a failed openSession, after which one or both mappings may not have been
// created.
void PosixPhotoshopShim::closeSession()
{
    sourceMapping.close();
    resultMapping.close();
}

// Blocks the host's thread until the program ends. The handles come from openSession, which must
// have succeeded first.
std::int16_t PosixPhotoshopShim::launchApplication(std::int32_t width, std::int32_t height)
{
    const std::vector<std::string> args = handOffArguments(resultMapping.handle(), sourceMapping.handle(), width,
                                                           height, sixteenBit, documentTitle());
    int sysError = 0;
    const int status = startAndWait(executablePath(), args, &sysError);
    shimLog() << "Launch returns" << status << sysError << std::endl;
    return static_cast<std::int16_t>(status);
}

void PosixPhotoshopShim::launchAbout(const std::string &option)
{
    const std::string &path = executablePath();
    int sysError = 0;
    const long id = startDetached(path, {path, option}, &sysError);
    shimLog() << "About:" << id << sysError << std::endl;
}

OSErr PosixPhotoshopShim::SetImageData(int bytesPerPixel, std::int32_t width, std::int32_t height)
{
    // Must be given the same three values as openSession, so that the view covers exactly the size
    // the mapping was created with.
    const std::uint64_t size = handOffBytes(bytesPerPixel, width, height);
    SharedMemoryView result(resultMapping, size);
    if (!result.isValid()) {
        shimLog() << "Unable to map image transfer (PS -> OV) temporary file" << std::endl;
        shimLog() << "Error number: " << result.error() << std::endl;
        return HostResultOutOfMemory;
    }
    std::vector<std::uint16_t> scratch;
    // CMYK layers need a work row of four 16-bit values per pixel: a width of 1000 gives 4000
    // values, or 8000 bytes. For other layers the vector stays empty and its data() may be null.
    if (layerFormat(filterRecord->imageMode) && layerFormat(filterRecord->imageMode)->cmyk) {
        try {
            scratch.resize(static_cast<std::size_t>(width) * 4);
        } catch (const std::bad_alloc &) {
            // Reported as a return value like the other failures. Left to reach the entry, the
            // exception would make it delete this object.
            return HostResultOutOfMemory;
        }
    }
    OSErr written = 0;
    touchHostMemory([&] { written = writeLayer(*filterRecord, result.data(), width, height, scratch.data()); });
    return written;
}

// Needs a filter record. The host's callbacks are optional, so each is checked before use, and a
// missing one leads to an empty title rather than a failure.
std::string PosixPhotoshopShim::documentTitle()
{
    PropertyProcs *properties = filterRecord->propertyProcs;
    HandleProcs *handles = filterRecord->handleProcs;
    if (!properties || !properties->getProperty || !handles)
        return std::string();
    std::intptr_t simple = 0;
    Handle block = nullptr;
    if (properties->getProperty(PropertySignatureHost, PropertyKeyTitle, 0, &simple, &block) != 0 || !block)
        return std::string();
    std::string title;
    const std::int32_t size = handles->getSize ? handles->getSize(block) : 0;
    const char *text = size > 0 && handles->lock ? handles->lock(block, false) : nullptr;
    // Copied while the handle is locked, since text points into the host's block.
    if (text)
        title.assign(text, static_cast<std::size_t>(size));
    if (text && handles->unlock)
        handles->unlock(block);
    // The block is given back even when it was empty or could not be locked.
    if (handles->dispose)
        handles->dispose(block);
    return title.substr(0, title.find('\0'));
}
