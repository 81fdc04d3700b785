// Stands in for the orvane3 program in the plug-in's tests: takes the
// hand-over as the program does, records what it was given, and ends with
// the status the test asks for.
//
// ORVANE_STUB_RECORD (a folder): argv.txt (the arguments, each followed by
// a zero byte), source.bin and result.bin (both images as received).
// With --about, a FIFO about.fifo in that folder is told "about".
// ORVANE_STUB_EXIT: the exit status, or "crash" to end by SIGSEGV. With 0
// the result image becomes the inverse of the source (255 - v per byte, or
// 32768 - v per 16-bit word), transparency included.
#include "platform/SharedMemory.h"

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

enum StubStatus { BadHandOff = 12 };

std::string recordFolder()
{
    const char *folder = std::getenv("ORVANE_STUB_RECORD");
    return folder ? folder : "";
}

void writeFile(const std::string &path, const void *data, std::size_t size)
{
    std::ofstream out(path, std::ios::binary);
    out.write(static_cast<const char *>(data), static_cast<std::streamsize>(size));
}

void recordArguments(int argc, char **argv)
{
    std::string all;
    for (int i = 0; i < argc; ++i)
        all.append(argv[i]).push_back('\0');
    writeFile(recordFolder() + "/argv.txt", all.data(), all.size());
}

void tellAbout()
{
    // Non-blocking: a test that no longer listens must not keep the stub alive.
    const int fd = ::open((recordFolder() + "/about.fifo").c_str(), O_WRONLY | O_NONBLOCK);
    if (fd < 0)
        return;
    if (::write(fd, "about", 5) < 0)
        std::perror("about.fifo");
    ::close(fd);
}

bool parseNumber(const char *text, long *value)
{
    char *end = nullptr;
    *value = std::strtol(text, &end, 10);
    return *text && *end == '\0';
}

void invert(unsigned char *image, std::size_t size, bool sixteenBit)
{
    if (!sixteenBit) {
        for (std::size_t i = 0; i < size; ++i)
            image[i] = static_cast<unsigned char>(255 - image[i]);
        return;
    }
    for (std::size_t i = 0; i + 1 < size; i += 2) {
        const unsigned v = image[i] | image[i + 1] << 8;
        const unsigned w = 32768 - v;
        image[i] = static_cast<unsigned char>(w & 0xff);
        image[i + 1] = static_cast<unsigned char>(w >> 8);
    }
}

} // namespace

int main(int argc, char **argv)
{
    if (!recordFolder().empty())
        recordArguments(argc, argv);
    if (argc == 2 && std::strcmp(argv[1], "--about") == 0) {
        tellAbout();
        return 0;
    }
    long width = 0, height = 0, depth = 0;
    int resultFd = -1, sourceFd = -1;
    if (argc != 9 || std::strcmp(argv[1], "--fd") != 0 || !SharedMemory::parseHandleText(argv[2], &resultFd)
        || !SharedMemory::parseHandleText(argv[3], &sourceFd) || !parseNumber(argv[4], &width)
        || !parseNumber(argv[5], &height) || !parseNumber(argv[6], &depth) || (depth != 8 && depth != 16)
        || std::strcmp(argv[7], "little") != 0 || width <= 0 || height <= 0)
        return BadHandOff;

    SharedMemory result, source;
    const std::uint64_t size = static_cast<std::uint64_t>(depth / 2) * width * height;
    if (!result.adopt(resultFd) || !source.adopt(sourceFd) || result.size() != size || source.size() != size)
        return BadHandOff;
    SharedMemoryView resultView(result, size), sourceView(source, size);
    if (!resultView.isValid() || !sourceView.isValid())
        return BadHandOff;
    if (!recordFolder().empty()) {
        writeFile(recordFolder() + "/source.bin", sourceView.data(), size);
        writeFile(recordFolder() + "/result.bin", resultView.data(), size);
    }

    const char *plan = std::getenv("ORVANE_STUB_EXIT");
    const std::string status = plan ? plan : "0";
    if (status == "crash") {
        std::signal(SIGSEGV, SIG_DFL);
        std::raise(SIGSEGV);
    }
    const int code = std::atoi(status.c_str());
    if (code == 0) {
        std::memcpy(resultView.data(), sourceView.data(), size);
        invert(resultView.data(), size, depth == 16);
    }
    return code;
}
