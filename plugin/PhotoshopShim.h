// The host-side filter logic: selector handlers and the hand-over session.
//
// The session hands the host's layer to the program, waits for it and
// copies the cut-out back according to the program's exit status:
//   0 Apply      copy back            host result 0 (or the copy's failure)
//   1 Cancelled  nothing copied       -128
//   2 Unchanged  nothing copied       2
//   other        logged, copied back  the status (-1: crashed or not started)
// The system-dependent steps (mappings, program start, host window) are
// left to a subclass. Everything runs on the host's thread.
#ifndef ORVANE_PLUGIN_PHOTOSHOPSHIM_H
#define ORVANE_PLUGIN_PHOTOSHOPSHIM_H

#include "plugin/HostInterface.h"
#include "plugin/Plugin.h"

#include <string>

class PhotoshopShim : public FilterPlugin
{
public:
    bool About() override;
    bool Message(std::int16_t selector, void *block) override;

    virtual void Parameters() {}
    virtual void Prepare();
    virtual void Start();
    // The entry answers Continue itself.
    virtual void Continue() {}
    virtual void Finish() {}

    // Gives a hidden host window back; nothing when none was hidden.
    virtual void restoreHostWindow() = 0;
    // Minimises, hides and disables the host's active window, if any.
    virtual void hideHostWindow() = 0;
    // Called between hiding the host window and starting the program.
    virtual void beforeLaunch() {}
    // A modal error box: text, an empty line, advice. True when OK pressed.
    virtual bool showErrorMessage(const std::string &text, const std::string &advice) = 0;
    // Starts the program on the two mappings and waits; its exit status.
    virtual std::int16_t launchApplication(std::int32_t width, std::int32_t height) = 0;
    // Creates both mappings and fills them with the layer. On failure the
    // error is set and the caller closes the session.
    virtual bool openSession(int bytesPerPixel, std::int32_t width, std::int32_t height) = 0;
    virtual void closeSession() = 0;
    // Starts the program with one option, without waiting.
    virtual void launchAbout(const std::string &option) = 0;
    // Whether the program exists and the layer can be handed over; sets
    // the error (-43) when the program is missing and shows the alpha
    // message when the layer has no transparency.
    virtual bool canRun() = 0;
    // Copies the result mapping into the host's output; 0 or a failure.
    virtual OSErr SetImageData(int bytesPerPixel, std::int32_t width, std::int32_t height) = 0;

protected:
    void RunSession();

    FilterRecord *filterRecord = nullptr;
    bool sixteenBit = false;

private:
    // The hand-over image's bytes per pixel and size; false, with the error
    // set, when the layer is empty or too large to hand over.
    bool handOffGeometry(int *bytesPerPixel, std::int32_t *width, std::int32_t *height);
    // Acts on the program's exit status in the error: copies the result back or not.
    void takeResult(int bytesPerPixel, std::int32_t width, std::int32_t height);
};

#endif
