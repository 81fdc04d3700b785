#include "shell/PluginHandOver.h"

#include "files/HostLink.h"
#include "formats/ContainerImageCheck.h"
#include "formats/PngHeader.h"
#include "formats/RgbaFileIo.h"
#include "formats/ToolkitImageReader.h"
#include "model/OvSourceImage.h"
#include "product/AppLogger.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QtEndian>

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>
#include <sys/stat.h>

namespace {

// The plug-in's 16-bit channels run from 0 to 32768.
constexpr quint16 kMaxWord15 = 32768;
constexpr quint64 kMaxMappingBytes = quint64(1) << 32;

int parseDecimal(const QString& text, const char* what)
{
    bool ok = false;
    const int value = text.toInt(&ok, 10);
    if (!ok || value <= 0)
        throw HandOverError(std::string("hand-over: bad ") + what);
    return value;
}

int parseHandle(const QString& text)
{
    int fd = -1;
    if (!SharedMemory::parseHandleText(text.toStdString(), &fd))
        throw HandOverError("hand-over: bad handle " + text.toStdString());
    return fd;
}

// Only an unlinked memory object (a memfd or an O_TMPFILE file, link count
// 0) is hand-over memory: a named file on disk could be anyone's file.
bool isHandOverMemory(int fd, quint64 bytes)
{
    struct stat info;
    return ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_nlink == 0 &&
           quint64(info.st_size) == bytes;
}

// Width x height x bytes per pixel without wrapping: false when the product
// does not fit in 64 bits.
bool imageBytes(int width, int height, int depth, quint64* bytes)
{
    quint64 rowBytes = 0;
    return !__builtin_mul_overflow(quint64(depth / 8 * 4), quint64(width), &rowBytes) &&
           !__builtin_mul_overflow(rowBytes, quint64(height), bytes);
}

// The failure of an input refused for its size, naming the rule it broke.
std::string inputTooLarge(const ImageTooLarge& refusal, const QString& input)
{
    if (refusal.memoryNeeded > 0)
        return QStringLiteral("hand-over: input PNG has %1 x %2 pixels and would need %3 MB of memory, more than a "
                              "quarter of the %4 MB this computer has: %5")
            .arg(refusal.width)
            .arg(refusal.height)
            .arg(refusal.memoryNeededMegabytes())
            .arg(refusal.physicalMemoryMegabytes())
            .arg(input)
            .toStdString();
    return QStringLiteral("hand-over: input PNG has %1 x %2 pixels, more than the %3 an image may have: %4")
        .arg(refusal.width)
        .arg(refusal.height)
        .arg(refusal.limit)
        .arg(input)
        .toStdString();
}

}  // namespace

PluginHandOver::PluginHandOver() = default;

PluginHandOver::~PluginHandOver()
{
    source_.close();
    result_.close();
}

void PluginHandOver::checkArguments(const QStringList& arguments)
{
    if (arguments.size() != 9 || arguments.at(1) != QLatin1String("--fd"))
        throw HandOverError("hand-over: wrong number of arguments");
    const int resultFd = parseHandle(arguments.at(2));
    const int sourceFd = parseHandle(arguments.at(3));
    width_ = parseDecimal(arguments.at(4), "width");
    height_ = parseDecimal(arguments.at(5), "height");
    depth_ = parseDecimal(arguments.at(6), "depth");
    byteOrder_ = arguments.at(7);
    title_ = arguments.at(8);
    if (depth_ != 8 && depth_ != 16)
        throw HandOverError("hand-over: depth must be 8 or 16");
    quint64 bytes = 0;
    if (!imageBytes(width_, height_, depth_, &bytes) || bytes >= kMaxMappingBytes)
        throw HandOverError("hand-over: image too large");
    // A descriptor that is no memory of exactly this size is not taken (nor
    // closed): it may be anything this process holds.
    if (resultFd == sourceFd || !isHandOverMemory(resultFd, bytes) || !isHandOverMemory(sourceFd, bytes))
        throw HandOverError("hand-over: handle is no memory of the image's size");
    if (!result_.adopt(resultFd) || !source_.adopt(sourceFd))
        throw HandOverError("hand-over: handle not open");
    bytes_ = bytes;
}

void PluginHandOver::readMapped(const QStringList& arguments)
{
    try {
        checkArguments(arguments);
        copyIn(source_, false);
        copyIn(result_, true);
    } catch (...) {
        // Nothing of a refused hand-over stays: no buffers, and no write at exit.
        source8_.clear();
        blend8_.clear();
        source16_.clear();
        blend16_.clear();
        throw;
    }
    mode_ = Mapped;
    buildImages(title_, title_);
    appLog() << "Plug-in hand-over: " << width_ << " x " << height_ << ", " << depth_ << " bits, " << byteOrder_;
    appLogEndl();
}

void PluginHandOver::copyIn(const SharedMemory& memory, bool blend)
{
    // The plug-in may have resized the memory since the check: only the size
    // agreed on is ever mapped, and only while the memory still has it.
    if (memory.size() != bytes_)
        throw HandOverError("hand-over: memory no longer has the image's size");
    const size_t samples = size_t(width_) * size_t(height_) * 4;
    const SharedMemoryView view(memory, bytes_);
    if (!view.isValid())
        throw HandOverError("hand-over: memory cannot be mapped");
    if (depth_ == 8) {
        std::vector<unsigned char>& buffer = blend ? blend8_ : source8_;
        buffer.assign(view.data(), view.data() + samples);
        return;
    }
    std::vector<quint16>& buffer = blend ? blend16_ : source16_;
    buffer.resize(samples);
    std::memcpy(buffer.data(), view.data(), samples * 2);
    const bool swap = byteOrder_ != QLatin1String("little");
    for (quint16& word : buffer) {
        if (swap)
            word = qbswap(word);
        // Out-of-range words would overflow the 15-bit arithmetic later on.
        word = std::min(word, kMaxWord15);
    }
}

void PluginHandOver::readControlFile(const QString& path)
{
    auto* link = new HostLink(path);
    setCurrentHostLink(link);
    // Without this the paths stay empty, and only the empty input is named.
    if (!link->readControlFile())
        throw HandOverError("hand-over: malformed XML control file: " + path.toStdString());
    const QString input = controlFileInputPath();
    // A FIFO or a device would block the start or never end.
    if (!QFileInfo(input).isFile())
        throw HandOverError("hand-over: input is no regular file: " + input.toStdString());
    try {
        readInputPng(input);
    } catch (const std::bad_alloc&) {
        // An input the machine cannot hold is refused like an unreadable
        // one: it is the hand-over that failed, not the program.
        source8_ = std::vector<unsigned char>();
        blend8_ = std::vector<unsigned char>();
        throw HandOverError("hand-over: input PNG does not fit in memory: " + input.toStdString());
    }
    mode_ = Xml;
    buildImages(input, controlFileOutputPath());
}

void PluginHandOver::readInputPng(const QString& input)
{
    QFile file(input);
    if (!file.open(QIODevice::ReadOnly))
        throw HandOverError("hand-over: input PNG cannot be read: " + input.toStdString());
    // The header first: the size it declares passes the rules of the
    // decode, and the file is read only when it is no larger than an image
    // of that size needs.
    PngHeader header;
    if (!header.read(file.read(PngHeader::Size)))
        throw HandOverError("hand-over: input PNG cannot be read: " + input.toStdString());
    ImageTooLarge refusal{0, 0};
    if (ContainerImageCheck::checkSize(header.width, header.height, true, &refusal) == ContainerImageCheck::TooLarge)
        throw HandOverError(inputTooLarge(refusal, input));
    const qint64 size = file.size();
    if (size > header.largestFileBytes())
        throw HandOverError(QStringLiteral("hand-over: input PNG has %1 bytes, more than a %2 x %3 image needs: %4")
                                .arg(size)
                                .arg(header.width)
                                .arg(header.height)
                                .arg(input)
                                .toStdString());
    // One byte array holds a little under 2 GiB.
    if (size > std::numeric_limits<int>::max() - 1024)
        throw std::bad_alloc();
    QByteArray bytes;
    if (file.seek(0))
        bytes = file.read(size);
    file.close();
    // The decode of File > Open, with its checks of the size the file
    // declares against its caps and against the bytes it holds.
    QImage image;
    switch (ToolkitImageReader::read(bytes, QByteArrayLiteral("png"), image, &refusal)) {
    case ToolkitImageReader::TooLarge: throw HandOverError(inputTooLarge(refusal, input));
    case ToolkitImageReader::Unreadable:
        throw HandOverError("hand-over: input PNG cannot be read: " + input.toStdString());
    case ToolkitImageReader::Decoded: break;
    }
    bytes = QByteArray();
    image = image.convertToFormat(QImage::Format_RGBA8888);
    if (image.isNull())
        throw std::bad_alloc();
    width_ = image.width();
    height_ = image.height();
    depth_ = 8;
    source8_.resize(size_t(width_) * size_t(height_) * 4);
    for (int y = 0; y < height_; ++y)
        std::memcpy(source8_.data() + size_t(y) * size_t(width_) * 4, image.constScanLine(y), size_t(width_) * 4);
    image = QImage();
    blend8_ = source8_;
}

QByteArray PluginHandOver::blendDigest() const
{
    QCryptographicHash hash(QCryptographicHash::Sha1);
    const char* bytes = depth_ == 16 ? reinterpret_cast<const char*>(blend16_.data())
                                     : reinterpret_cast<const char*>(blend8_.data());
    size_t left = depth_ == 16 ? blend16_.size() * sizeof(quint16) : blend8_.size();
    // A 16-bit layer may pass 2 GiB, more than one call takes.
    constexpr size_t kChunk = size_t(1) << 30;
    for (; left > 0; bytes += std::min(left, kChunk), left -= std::min(left, kChunk))
        hash.addData(bytes, int(std::min(left, kChunk)));
    return hash.result();
}

bool PluginHandOver::resultDiffersFromHandOver() const
{
    return mode_ != NotRead && blendDigest() != handedOver_;
}

void PluginHandOver::buildImages(const QString& sourceName, const QString& blendName)
{
    handedOver_ = blendDigest();
    if (depth_ == 16) {
        sourceImage_.reset(OvSourceImage::fromPlugInPixels16(
            PixelView{width_, height_, source16_.data(), width_ * 8}, sourceName));
        blendImage_.reset(OvSourceImage::fromPlugInPixels16(
            PixelView{width_, height_, blend16_.data(), width_ * 8}, blendName));
    } else {
        sourceImage_.reset(OvSourceImage::fromPlugInPixels8(
            PixelView{width_, height_, source8_.data(), width_ * 4}, sourceName));
        blendImage_.reset(OvSourceImage::fromPlugInPixels8(
            PixelView{width_, height_, blend8_.data(), width_ * 4}, blendName));
    }
}

OvSourceImage* PluginHandOver::takeSourceImage()
{
    return sourceImage_.release();
}

OvSourceImage* PluginHandOver::takeBlendImage()
{
    return blendImage_.release();
}

bool PluginHandOver::writeResultBack(int handOffStatus)
{
    if (handOffStatus != 0 || mode_ == NotRead)
        return true;
    if (mode_ == Mapped)
        return copyOut();
    if (width_ <= 0 || height_ <= 0)
        return true;
    // The output named by the last control file read (the desktop may have
    // opened another one since), checked again now: a link made in the
    // folder during the run must not take the write out of it.
    const QString output = controlFileOutputPath();
    if (!resolvesInFolder(output, controlFileFolder())) {
        appLog() << "Plug-in hand-over: output " << output << " leads out of the control file's folder; nothing written";
        appLogEndl();
        return false;
    }
    QByteArray png;
    const bool ok = RgbaFileIo::writePng(blend8_.data(), width_, height_, width_ * 4, 8, png) &&
                    RgbaFileIo::saveBytes(output, png);
    appLog() << "Plug-in hand-over: cut-out written to " << output << (ok ? " - ok" : " - failed");
    appLogEndl();
    return ok;
}

bool PluginHandOver::copyOut()
{
    // A result memory that shrank (or grew) during the run is not written:
    // the plug-in no longer expects this image there.
    const quint64 now = result_.size();
    if (now != bytes_) {
        appLog() << "Plug-in hand-over: result memory has " << now << " bytes, not the " << bytes_
                 << " agreed at start; nothing written";
        appLogEndl();
        return false;
    }
    const SharedMemoryView view(result_, bytes_);
    if (!view.isValid()) {
        appLog() << "Plug-in hand-over: result memory cannot be mapped";
        appLogEndl();
        return false;
    }
    if (depth_ == 8) {
        std::memcpy(view.data(), blend8_.data(), blend8_.size());
        return true;
    }
    std::memcpy(view.data(), blend16_.data(), blend16_.size() * 2);
    if (byteOrder_ != QLatin1String("little")) {
        auto* words = reinterpret_cast<quint16*>(view.data());
        for (size_t i = 0; i < blend16_.size(); ++i)
            words[i] = qbswap(words[i]);
    }
    return true;
}
