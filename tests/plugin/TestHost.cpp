#include "TestHost.h"

#include "platform/HostWindow.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <poll.h>
#include <regex>
#include <stdexcept>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

TestHost *TestHost::current = nullptr;

// A block of host memory handed to the plug-in.
struct HostHandleBlock
{
    std::string bytes;
};

namespace {

int g_aboutFifo = -1;

std::int32_t handleSize(Handle h) { return static_cast<std::int32_t>(h->bytes.size()); }
char *handleLock(Handle h, bool) { return &h->bytes[0]; }
void handleUnlock(Handle) {}
void handleDispose(Handle h) { delete h; }

HandleProcs g_handleProcs{handleSize, handleLock, handleUnlock, handleDispose};

OSErr getProperty(std::uint32_t signature, std::uint32_t key, std::int32_t, std::intptr_t *, Handle *complex)
{
    if (signature != PropertySignatureHost || key != PropertyKeyTitle)
        return -1;
    *complex = new HostHandleBlock{TestHost::current->title};
    return 0;
}

PropertyProcs g_propertyProcs{getProperty};

template <typename Sample>
OSErr convert(std::int16_t from, std::int16_t to, Sample (*colours)[4], std::int16_t count, unsigned max)
{
    TestHost::current->conversions.emplace_back(from, count);
    for (int i = 0; i < count; ++i) {
        unsigned c[4] = {colours[i][0], colours[i][1], colours[i][2], colours[i][3]};
        if (from == ColorSpaceCMYK && to == ColorSpaceRGB)
            TestHost::cmykToRgb(c, max);
        else if (from == ColorSpaceRGB && to == ColorSpaceCMYK)
            TestHost::rgbToCmyk(c, max);
        else
            return -1;
        for (int k = 0; k < 4; ++k)
            colours[i][k] = static_cast<Sample>(c[k]);
    }
    return 0;
}

OSErr convert8(std::int16_t from, std::int16_t to, std::uint8_t (*colours)[4], std::int16_t count)
{
    return convert(from, to, colours, count, 255);
}

OSErr convert16(std::int16_t from, std::int16_t to, std::uint16_t (*colours)[4], std::int16_t count)
{
    return convert(from, to, colours, count, 32768);
}

ColorSpaceSuite g_colourSuite{convert8, convert16};

std::int32_t acquireSuite(const char *name, std::int32_t version, const void **suite)
{
    if (!TestHost::current->colourSuiteAvailable || std::strcmp(name, ColorSpaceSuiteName) != 0
        || version != ColorSpaceSuiteVersion)
        return -1;
    *suite = &g_colourSuite;
    return 0;
}

std::int32_t releaseSuite(const char *, std::int32_t)
{
    return 0;
}

SPBasicSuite g_basic{acquireSuite, releaseSuite};

OSErr advanceState()
{
    TestHost &host = *TestHost::current;
    ++host.advanceStateCalls;
    FilterRecord &r = host.record;
    VRect in = host.big.inRect32;
    if (!host.big.PluginUsing32BitCoordinates)
        in = VRect{r.inRect.top, r.inRect.left, r.inRect.bottom, r.inRect.right};
    const VRect &filter = host.big.filterRect32;
    // The plug-in asks for the whole layer with every channel at once.
    const bool whole = r.inLoPlane == 0 && r.inColumnBytes == host.columnBytes && r.outColumnBytes == host.columnBytes
        && in.top == filter.top && in.left == filter.left && in.bottom == filter.bottom && in.right == filter.right;
    if (!whole)
        return -1;
    if (host.faultOnRead) {
        r.inData = ::mmap(nullptr, 4096, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        r.inRowBytes = 0;
    } else {
        r.inData = host.inBuffer.data();
        r.inRowBytes = host.rowBytes;
    }
    r.outData = host.outBuffer.data();
    r.outRowBytes = host.rowBytes;
    return 0;
}

void recordWindowCall(const std::string &call)
{
    TestHost &host = *TestHost::current;
    host.windowCalls.push_back(call + (host.programRan() ? "+launched" : ""));
}

void *activeWindow()
{
    return TestHost::current->hasActiveWindow ? reinterpret_cast<void *>(0x1000) : nullptr;
}

void minimise(void *) { recordWindowCall("minimise"); }
void hide(void *) { recordWindowCall("hide"); }
bool isEnabled(void *)
{
    recordWindowCall("isEnabled");
    return true;
}
void enable(void *, bool on) { recordWindowCall(on ? "enable(1)" : "enable(0)"); }
void showRestore(void *) { recordWindowCall("showRestore"); }

bool showErrorBox(const char *text, const char *caption)
{
    TestHost::current->errorBoxes.emplace_back(text, caption);
    return true;
}

const HostWindowHooks g_windowHooks{activeWindow, minimise, hide, isEnabled, enable, showRestore, showErrorBox};

std::string readAll(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

} // namespace

// Found by the plug-in's platform layer in the host process.
extern "C" const HostWindowHooks *OrvaneHostWindowHooks()
{
    return &g_windowHooks;
}

TestHost::TestHost()
{
    char root[] = "/tmp/orvane-testhost-XXXXXX";
    if (!::mkdtemp(root))
        throw std::runtime_error("mkdtemp failed");
    m_root = root;
    for (const char *sub : {"/tmp", "/config", "/record"})
        ::mkdir((m_root + sub).c_str(), 0700);
    const std::string fifo = m_root + "/record/about.fifo";
    ::mkfifo(fifo.c_str(), 0600);
    g_aboutFifo = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);

    // The host process's environment, which the plug-in and the program inherit.
    ::setenv("TMPDIR", tempFolder().c_str(), 1);
    ::setenv("XDG_CONFIG_DIRS", (m_root + "/config").c_str(), 1);
    ::setenv("ORVANE_STUB_RECORD", (m_root + "/record").c_str(), 1);
    ::setenv("ORVANE_STUB_EXIT", "0", 1);
    current = this;

    m_library = ::dlopen(pluginPath().c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!m_library)
        throw std::runtime_error(std::string("dlopen: ") + ::dlerror());
    m_entry = reinterpret_cast<decltype(m_entry)>(::dlsym(m_library, "PluginMain"));
    if (!m_entry)
        throw std::runtime_error("no PluginMain");
    about.sSPBasic = &g_basic;
}

TestHost::~TestHost()
{
    // A run left open is finished, as a host does before it quits.
    if (data != 0 && m_entry)
        call(SelectorFinish);
    if (g_aboutFifo >= 0)
        ::close(g_aboutFifo);
    g_aboutFifo = -1;
    if (m_faultPage)
        ::munmap(m_faultPage, 4096);
    std::error_code ignored;
    std::filesystem::remove_all(m_root, ignored);
    current = nullptr;
}

std::string TestHost::pluginPath()
{
    return HOSTLINK64_PATH;
}

std::string TestHost::stubPath()
{
    return STUB_PROGRAM_PATH;
}

void TestHost::installProgram(const std::string &path)
{
    const std::string folder = m_root + "/config/QuorleyTech";
    ::mkdir(folder.c_str(), 0755);
    std::ofstream(folder + "/Orvane3.conf") << "[General]\nExe=" << path << "\n";
}

void TestHost::setStubPlan(const std::string &plan)
{
    ::setenv("ORVANE_STUB_EXIT", plan.c_str(), 1);
}

void TestHost::setGeometry(HostImageMode mode, int planes, int w, int h)
{
    width = w;
    height = h;
    record = FilterRecord{};
    big = BigDocument{};
    record.maxSpace = 1 << 30;
    record.planes = static_cast<std::int16_t>(planes);
    record.imageMode = mode;
    if (w <= 32767 && h <= 32767)
        record.filterRect = Rect16{0, 0, static_cast<std::int16_t>(h), static_cast<std::int16_t>(w)};
    big.filterRect32 = VRect{0, 0, h, w};
    record.bigDocumentData = &big;
    record.advanceState = advanceState;
    record.handleProcs = &g_handleProcs;
    record.propertyProcs = &g_propertyProcs;
    record.sSPBasic = &g_basic;
    const bool sixteen = mode == ImageModeRGB48 || mode == ImageModeCMYK64;
    const bool cmyk = mode == ImageModeCMYK || mode == ImageModeCMYK64;
    columnBytes = (cmyk ? 5 : 4) * (sixteen ? 2 : 1);
}

void TestHost::setLayer(HostImageMode mode, int planes, int w, int h, int rowPadding)
{
    setGeometry(mode, planes, w, h);
    rowBytes = w * columnBytes + rowPadding;
    inBuffer.assign(static_cast<std::size_t>(rowBytes) * h, 0x77);
    outBuffer.assign(static_cast<std::size_t>(rowBytes) * h, 0xEE);
    const bool sixteen = columnBytes == 8 || columnBytes == 10;
    const int channels = sixteen ? columnBytes / 2 : columnBytes;
    // A pattern that differs per pixel and channel, in the layer's range.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < channels; ++c) {
                const unsigned v = static_cast<unsigned>(x * 37 + y * 101 + c * 59 + x * y);
                unsigned char *p = inBuffer.data() + static_cast<std::size_t>(y) * rowBytes + x * columnBytes;
                if (sixteen) {
                    const std::uint16_t s = static_cast<std::uint16_t>(v * 131 % 32769);
                    std::memcpy(p + 2 * c, &s, 2);
                } else {
                    p[c] = static_cast<unsigned char>(v);
                }
            }
}

void TestHost::setRectOnly(HostImageMode mode, int planes, int w, int h)
{
    setGeometry(mode, planes, w, h);
    inBuffer.clear();
    outBuffer.clear();
}

void TestHost::reloadFromCopy()
{
    const std::string copy = m_root + "/reloaded.8bf";
    std::filesystem::copy_file(pluginPath(), copy);
    m_library = ::dlopen(copy.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!m_library)
        throw std::runtime_error(std::string("dlopen: ") + ::dlerror());
    m_entry = reinterpret_cast<decltype(m_entry)>(::dlsym(m_library, "PluginMain"));
}

std::int16_t TestHost::call(std::int16_t selector)
{
    std::int16_t result = 0;
    void *params = selector == SelectorAbout ? static_cast<void *>(&about) : static_cast<void *>(&record);
    m_entry(selector, params, &data, &result);
    if (faultOnRead && record.inData && record.inData != inBuffer.data() && !m_faultPage)
        m_faultPage = record.inData;
    return result;
}

std::int16_t TestHost::prepareAndStart()
{
    const std::int16_t prepared = call(SelectorPrepare);
    if (prepared != 0)
        return prepared;
    return call(SelectorStart);
}

bool TestHost::programRan() const
{
    return ::access((m_root + "/record/argv.txt").c_str(), F_OK) == 0;
}

std::vector<std::string> TestHost::programArguments() const
{
    const std::string all = readAll(m_root + "/record/argv.txt");
    std::vector<std::string> args;
    std::string::size_type start = 0, end;
    while ((end = all.find('\0', start)) != std::string::npos) {
        args.push_back(all.substr(start, end - start));
        start = end + 1;
    }
    return args;
}

std::vector<unsigned char> TestHost::programFile(const std::string &name) const
{
    const std::string all = readAll(m_root + "/record/" + name);
    return std::vector<unsigned char>(all.begin(), all.end());
}

bool TestHost::waitForAbout()
{
    pollfd p{g_aboutFifo, POLLIN, 0};
    if (::poll(&p, 1, 20000) != 1)
        return false;
    char text[8] = {};
    return ::read(g_aboutFifo, text, sizeof text) == 5 && std::string(text) == "about";
}

std::string TestHost::logFolder() const
{
    char resolved[PATH_MAX];
    const std::string temp = ::realpath(tempFolder().c_str(), resolved) ? resolved : tempFolder();
    return temp + "/Orvane3-" + std::to_string(::getuid());
}

std::vector<std::string> TestHost::logFiles() const
{
    std::vector<std::string> files;
    std::error_code ec;
    for (const auto &entry : std::filesystem::directory_iterator(logFolder(), ec))
        if (entry.path().string().size() > 9 && entry.path().string().substr(entry.path().string().size() - 9) == "-shim.txt")
            files.push_back(entry.path().string());
    std::sort(files.begin(), files.end());
    return files;
}

std::vector<std::string> TestHost::logLines(const std::string &path)
{
    static const std::regex prefix("^[0-9]{1,2}:[0-9]{1,2}:[0-9]{1,2}\\.0: ");
    std::vector<std::string> lines;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        std::smatch m;
        lines.push_back(std::regex_search(line, m, prefix) ? line.substr(m.length()) : "NO PREFIX: " + line);
    }
    return lines;
}

bool TestHost::fileIsOpen(const std::string &path)
{
    for (const auto &entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        std::error_code ec;
        const auto target = std::filesystem::read_symlink(entry.path(), ec);
        if (!ec && target.string() == path)
            return true;
    }
    return false;
}

namespace {

unsigned loadSample(const unsigned char *p, bool sixteen)
{
    if (!sixteen)
        return *p;
    std::uint16_t s;
    std::memcpy(&s, p, 2);
    return s;
}

void storeSample(unsigned char *p, unsigned v, bool sixteen)
{
    if (!sixteen) {
        *p = static_cast<unsigned char>(v);
        return;
    }
    const std::uint16_t s = static_cast<std::uint16_t>(v);
    std::memcpy(p, &s, 2);
}

} // namespace

std::vector<unsigned char> TestHost::expectedHandOff() const
{
    const int sample = sixteenBit() ? 2 : 1;
    const unsigned max = sixteenBit() ? 32768 : 255;
    std::vector<unsigned char> image(static_cast<std::size_t>(width) * height * 4 * sample);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const unsigned char *p = inBuffer.data() + static_cast<std::size_t>(y) * rowBytes + x * columnBytes;
            unsigned rgba[4];
            if (cmyk()) {
                unsigned c[4];
                for (int k = 0; k < 4; ++k)
                    c[k] = loadSample(p + k * sample, sixteenBit());
                cmykToRgb(c, max);
                rgba[0] = c[1];
                rgba[1] = c[2];
                rgba[2] = c[3];
                rgba[3] = loadSample(p + 4 * sample, sixteenBit());
            } else {
                for (int k = 0; k < 4; ++k)
                    rgba[k] = loadSample(p + k * sample, sixteenBit());
            }
            unsigned char *q = image.data() + (static_cast<std::size_t>(y) * width + x) * 4 * sample;
            for (int k = 0; k < 4; ++k)
                storeSample(q + k * sample, rgba[k], sixteenBit());
        }
    return image;
}

std::vector<unsigned char> TestHost::expectedOutput(const std::vector<unsigned char> &handOff) const
{
    const int sample = sixteenBit() ? 2 : 1;
    const unsigned max = sixteenBit() ? 32768 : 255;
    std::vector<unsigned char> out(static_cast<std::size_t>(width) * height * columnBytes);
    for (std::size_t i = 0; i < static_cast<std::size_t>(width) * height; ++i) {
        const unsigned char *p = handOff.data() + i * 4 * sample;
        unsigned char *q = out.data() + i * columnBytes;
        unsigned rgba[4];
        for (int k = 0; k < 4; ++k)
            rgba[k] = loadSample(p + k * sample, sixteenBit());
        if (cmyk()) {
            unsigned c[4] = {0, rgba[0], rgba[1], rgba[2]};
            rgbToCmyk(c, max);
            for (int k = 0; k < 4; ++k)
                storeSample(q + k * sample, c[k], sixteenBit());
            storeSample(q + 4 * sample, rgba[3], sixteenBit());
        } else {
            for (int k = 0; k < 4; ++k)
                storeSample(q + k * sample, rgba[k], sixteenBit());
        }
    }
    return out;
}

namespace {

std::vector<unsigned char> withoutPadding(const std::vector<unsigned char> &buffer, int rowBytes, int rowSize,
                                          int height)
{
    std::vector<unsigned char> out;
    for (int y = 0; y < height; ++y)
        out.insert(out.end(), buffer.begin() + static_cast<std::ptrdiff_t>(y) * rowBytes,
                   buffer.begin() + static_cast<std::ptrdiff_t>(y) * rowBytes + rowSize);
    return out;
}

} // namespace

std::vector<unsigned char> TestHost::inputWithoutPadding() const
{
    return withoutPadding(inBuffer, rowBytes, width * columnBytes, height);
}

std::vector<unsigned char> TestHost::outputWithoutPadding() const
{
    return withoutPadding(outBuffer, rowBytes, width * columnBytes, height);
}

bool TestHost::outputPaddingUntouched() const
{
    for (int y = 0; y < height; ++y)
        for (int i = width * columnBytes; i < rowBytes; ++i)
            if (outBuffer[static_cast<std::size_t>(y) * rowBytes + i] != 0xEE)
                return false;
    return true;
}

std::vector<unsigned char> TestHost::inverted(const std::vector<unsigned char> &handOff) const
{
    std::vector<unsigned char> out = handOff;
    const int sample = sixteenBit() ? 2 : 1;
    for (std::size_t i = 0; i < out.size(); i += sample)
        storeSample(&out[i], (sixteenBit() ? 32768u : 255u) - loadSample(&out[i], sixteenBit()), sixteenBit());
    return out;
}

void TestHost::cmykToRgb(unsigned c[4], unsigned max)
{
    const unsigned k = c[3];
    const unsigned r = (max - c[0]) * (max - k) / max;
    const unsigned g = (max - c[1]) * (max - k) / max;
    const unsigned b = (max - c[2]) * (max - k) / max;
    c[0] = max / 3; // unused component: the plug-in must not read it
    c[1] = r;
    c[2] = g;
    c[3] = b;
}

void TestHost::rgbToCmyk(unsigned c[4], unsigned max)
{
    const unsigned r = c[1], g = c[2], b = c[3];
    const unsigned k = max - std::max(r, std::max(g, b));
    if (k == max) {
        c[0] = c[1] = c[2] = 0;
    } else {
        c[0] = (max - r - k) * max / (max - k);
        c[1] = (max - g - k) * max / (max - k);
        c[2] = (max - b - k) * max / (max - k);
    }
    c[3] = k;
}
