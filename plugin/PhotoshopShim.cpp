/*
 * Runs the filter phases the host asks for, and does the real work in Start. Message stores the
 * parameter block in filterRecord, which the phase methods then use. RunSession checks the
 * geometry, requests the layer, opens a session, launches the program and takes the result back.
 * The error member carries the outcome throughout: first the program's exit status, then the host
 * code that takeResult makes of it.
 */
#include "plugin/PhotoshopShim.h"

#include "plugin/HandOffArguments.h"
#include "plugin/LayerTransfer.h"
#include "plugin/ShimLogger.h"

namespace {

// Exit statuses of the program.
enum HandOffStatus : std::int16_t {
    HandOffApply = 0,
    HandOffCancelled = 1,
    HandOffUnchanged = 2,
};

} // namespace

bool PhotoshopShim::About()
{
    shimLog() << "PhotoshopShim:: About" << std::endl;
    if (canRun())
        launchAbout("--about");
    return true;
}

bool PhotoshopShim::Message(std::int16_t selector, void *block)
{
    // About is handled before the cast, because its block is an AboutRecord and not a
    // FilterRecord.
    if (selector == SelectorAbout)
        return About();
    filterRecord = static_cast<FilterRecord *>(block);
    switch (selector) {
    case SelectorParameters:
        Parameters();
        break;
    case SelectorPrepare:
        Prepare();
        break;
    case SelectorStart:
        Start();
        break;
    case SelectorContinue:
        Continue();
        break;
    case SelectorFinish:
        Finish();
        break;
    default:
        break;
    }
    // True for Finish, and for About through the return above; an unknown selector does nothing
    // and gives false.
    return selector == SelectorFinish;
}

void PhotoshopShim::Prepare()
{
    shimLog() << "PhotoshopShim::Prepare. maxSpace = " << filterRecord->maxSpace << std::endl;
    // The plug-in allocates nearly nothing itself: the layer travels in the host's buffers.
    filterRecord->bufferSpace = 0;
    // Has to happen before Start, where the flag decides which set of rectangles is read,
    // requested and cleared.
    if (filterRecord->bigDocumentData)
        filterRecord->bigDocumentData->PluginUsing32BitCoordinates = true;
    shimLog() << "PhotoshopShim::Prepare finished" << std::endl;
}

void PhotoshopShim::Start()
{
    shimLog() << "PhotoshopShim::Start" << std::endl;
    if (canRun()) {
        try {
            RunSession();
        } catch (...) {
            // The exception may come before or after the window was hidden or the session opened,
            // so both are undone here before it travels on.
            restoreHostWindow();
            closeSession();
            throw;
        }
    } else {
        // A negative code already names a host error and is kept; 0 or a positive value becomes
        // HostResultReported, so the run cannot pass for a success.
        if (error >= 0)
            error = HostResultReported;
        shimLog() << "PhotoshopShim::RunSession clearing inRect, outRect, maskRect" << std::endl;
        clearRequestedRects(*filterRecord);
    }
    shimLog() << "PhotoshopShim::Start finished" << std::endl;
}

bool PhotoshopShim::handOffGeometry(int *bytesPerPixel, std::int32_t *width, std::int32_t *height)
{
    const LayerFormat *format = layerFormat(filterRecord->imageMode);
    const VRect rect = filterRectangle(*filterRecord);
    *bytesPerPixel = format ? format->handOffBytesPerPixel : 0;
    // The sides are subtracted in 64 bits, as right 2147483647 minus left -1 would overflow 32. An
    // unknown mode has 0 bytes per pixel, so it takes the same path as an empty rectangle.
    const std::uint64_t size = handOffBytes(*bytesPerPixel, std::int64_t(rect.right) - rect.left,
                                            std::int64_t(rect.bottom) - rect.top);
    if (size == 0) {
        shimLog() << "PhotoshopShim::RunSession nothing to filter" << std::endl;
        error = HostResultBadParameter;
        return false;
    }
    // Checked before the data request, so a host is never asked for a layer
    // that could not be handed over.
    if (!handOffFits(size)) {
        // For example, 20000 x 30000 pixels at 16 bits need 4800000000 bytes and are refused,
        // while at 8 bits they need 2400000000 and pass.
        shimLog() << "Required buffer too large at" << size << "bytes" << std::endl;
        error = HostResultOutOfMemory;
        return false;
    }
    // Below 2^32 bytes, so both sides fit 32 bits.
    *width = rect.right - rect.left;
    *height = rect.bottom - rect.top;
    return true;
}

void PhotoshopShim::RunSession()
{
    shimLog() << "PhotoshopShim::RunSession" << std::endl;
    int bytesPerPixel = 0;
    std::int32_t width = 0, height = 0;
    if (!handOffGeometry(&bytesPerPixel, &width, &height)) {
        clearRequestedRects(*filterRecord);
        return;
    }
    const OSErr requested = requestWholeImage(*filterRecord, &sixteenBit);
    if (requested != 0) {
        // The host's own code becomes the result. openSession has not run yet, so there is no
        // session to close.
        error = requested;
        return;
    }
    if (!openSession(bytesPerPixel, width, height)) {
        closeSession();
        // A more exact code set during openSession is kept; only an unexplained failure counts as
        // lack of memory.
        if (error == 0)
            error = HostResultOutOfMemory;
        clearRequestedRects(*filterRecord);
        return;
    }

    hideHostWindow();
    beforeLaunch();
    error = launchApplication(width, height);
    shimLog() << "PhotoshopShim::RunSession launchApplication returned. error = " << error << std::endl;
    restoreHostWindow();
    // The image goes back before the session closes and before the rectangles are zeroed, which
    // tells the host that no more data is wanted.
    takeResult(bytesPerPixel, width, height);
    closeSession();
    shimLog() << "PhotoshopShim::RunSession clearing inRect, outRect, maskRect" << std::endl;
    clearRequestedRects(*filterRecord);
    shimLog() << "PhotoshopShim::RunSession finished" << std::endl;
}

void PhotoshopShim::takeResult(int bytesPerPixel, std::int32_t width, std::int32_t height)
{
    switch (error) {
    case HandOffApply: {
        const OSErr copied = SetImageData(bytesPerPixel, width, height);
        shimLog() << "PhotoshopShim::RunSession has just SetImageData theErr = " << copied << std::endl;
        // Success leaves error at 0, so a failed copy has to replace it or the host would see a
        // good result.
        if (copied != 0)
            error = copied;
        break;
    }
    case HandOffCancelled:
        error = HostResultUserCancelled;
        break;
    case HandOffUnchanged:
        // The status stays 2, the same number as HostResultReported, and no pixels are copied.
        break;
    default:
        // The program writes the result only on Apply, so this copies the layer as it was.
        shimLog() << "PhotoshopShim::RunSession - unhandled case for error: " << error << std::endl;
        shimLog() << "PhotoshopShim::RunSession - setting image data anyway" << std::endl;
        // The copy's own result is ignored, so error still holds the launch failure or the
        // unexpected exit status.
        SetImageData(bytesPerPixel, width, height);
        break;
    }
}
