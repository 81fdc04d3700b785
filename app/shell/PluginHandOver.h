// The program's side of the plug-in hand-over: the layer comes in through
// two inherited shared-memory handles ("--fd") or as a PNG file named by a
// control file ("--xmlfd"), is copied into buffers of this object, and the
// cut-out goes back at exit into the result memory or the output PNG.
//
// Command line of the shared-memory route (argv[0] is the program):
//   --fd <result> <source> <width> <height> <8|16> <byte order> <title>
// Handles are hexadecimal, sizes decimal; each memory holds exactly width x
// height RGBA pixels (4 bytes, or 4 16-bit words of 0..32768, per pixel).
// Buffers keep R, G, B, A order, so the round trip is exact.
//
// Main thread only. The source and blend images wrap this object's buffers:
// it must outlive them.
#ifndef ORVANE_PLUGINHANDOVER_H
#define ORVANE_PLUGINHANDOVER_H

#include <QString>
#include <QStringList>

#include <memory>
#include <stdexcept>
#include <vector>

#include "platform/SharedMemory.h"

class OvSourceImage;

// A hand-over that cannot be taken; the program ends with its failure status.
class HandOverError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class PluginHandOver {
public:
    PluginHandOver();
    // Closes the inherited handles (nothing is written here).
    ~PluginHandOver();
    PluginHandOver(const PluginHandOver&) = delete;
    PluginHandOver& operator=(const PluginHandOver&) = delete;

    // Checks every value (handles open, sizes positive, depth 8 or 16, each
    // memory an unlinked object of exactly the image's size below 4 GiB),
    // copies both memories and
    // builds the images. Throws HandOverError, having copied nothing, on any
    // bad value.
    void readMapped(const QStringList& arguments);
    // Reads the control file and its input PNG (converted to 8-bit RGBA)
    // through the checked decode of File > Open. Throws std::runtime_error
    // when either cannot be read, the control file does not parse, or the
    // input is larger than the decode's caps or than memory can hold (the
    // message names the rule), or its file larger than its image needs (the
    // file is then not read).
    void readControlFile(const QString& path);

    // The cut-out back: into the result memory or to the output PNG, only
    // when status is 0 (Apply) and a hand-over was read. False when writing
    // failed, when the result memory no longer has the size agreed at
    // start, or when the output path now leads out of the control file's
    // folder (nothing is written then).
    bool writeResultBack(int handOffStatus);

    // Whether the blend buffer (the cut-out) differs from what the host
    // handed over as the result: its layer, or the input PNG.
    bool resultDiffersFromHandOver() const;

    // Built by the read functions; owned by the caller from then on (the
    // document model takes them).
    OvSourceImage* takeSourceImage();
    OvSourceImage* takeBlendImage();

    int width() const { return width_; }
    int height() const { return height_; }
    int depth() const { return depth_; }
    const QString& title() const { return title_; }
    bool isRead() const { return mode_ != NotRead; }

private:
    enum Mode { NotRead, Mapped, Xml };
    void checkArguments(const QStringList& arguments);
    void copyIn(const SharedMemory& memory, bool blend);
    // The input PNG into source8_ and blend8_; std::bad_alloc when they do
    // not fit.
    void readInputPng(const QString& input);
    bool copyOut();
    void buildImages(const QString& sourceName, const QString& blendName);
    QByteArray blendDigest() const;

    Mode mode_ = NotRead;
    SharedMemory source_;
    SharedMemory result_;
    int width_ = 0;
    int height_ = 0;
    int depth_ = 0;
    quint64 bytes_ = 0;  // each memory's size, agreed at start
    QString byteOrder_;
    QString title_;
    // Digest of the blend buffer as it was handed over.
    QByteArray handedOver_;
    std::vector<unsigned char> source8_;
    std::vector<unsigned char> blend8_;
    std::vector<quint16> source16_;
    std::vector<quint16> blend16_;
    std::unique_ptr<OvSourceImage> sourceImage_;
    std::unique_ptr<OvSourceImage> blendImage_;
};

#endif
