/*
 * Plays the host's side of the plug-in interface inside the test process. The constructor prepares
 * a private folder and the environment and then loads the library; a test describes a layer, sends
 * selectors through call(), and reads back the log, the stub program's record and the lists of
 * callbacks. The callback tables point at plain functions that receive no host object, so they
 * reach the running test through TestHost::current, which allows one host at a time. The value in
 * data passes from call to call, and the destructor uses it to finish an open run before the
 * folder goes.
 */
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
#include <new>
#include <poll.h>
#include <regex.h>
#include <stdexcept>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

// Set by the constructor and cleared at the end of the destructor. The callbacks use it without a
// null check, so the plug-in may call back only while a host exists.
TestHost *TestHost::current = nullptr;

// A block of host memory handed to the plug-in.
struct HostHandleBlock
{
    // A std::string has a zero after its last character, so even an empty title gives handleLock a
    // valid address.
    std::string bytes;
};

namespace {

// The reading end of the pipe on which the stub program reports --about; -1 while none is open.
int g_aboutFifo = -1;

std::int32_t handleSize(Handle h) { return static_cast<std::int32_t>(h->bytes.size()); }
// The block does not move, so locking just hands out its address and unlocking has nothing to
// undo.
char *handleLock(Handle h, bool) { return &h->bytes[0]; }
void handleUnlock(Handle) {}
void handleDispose(Handle h) { delete h; }

HandleProcs g_handleProcs{handleSize, handleLock, handleUnlock, handleDispose};

// Answers for the title alone and returns -1 for other keys. The title goes out as a new block
// that is not kept here, so the caller has to release it through handleDispose. With titleThrows
// set, the exception passes through the plug-in's own frames, as a failing host's would.
OSErr getProperty(std::uint32_t signature, std::uint32_t key, std::int32_t, std::intptr_t *, Handle *complex)
{
    if (signature != PropertySignatureHost || key != PropertyKeyTitle)
        return -1;
    if (TestHost::current->titleThrows == TestHost::Throw::OutOfMemory)
        throw std::bad_alloc();
    if (TestHost::current->titleThrows == TestHost::Throw::Other)
        throw std::runtime_error("host failure");
    *complex = new HostHandleBlock{TestHost::current->title};
    return 0;
}

PropertyProcs g_propertyProcs{getProperty};

// Shared by both sample widths. The request is recorded before the colour spaces are looked at, so
// a refused one is listed too. An unsupported pair returns -1 at the first colour, before anything
// has been written back.
template <typename Sample>
OSErr convert(std::int16_t from, std::int16_t to, Sample (*colours)[4], std::int16_t count, unsigned max)
{
    TestHost::current->conversions.emplace_back(from, count);
    for (int i = 0; i < count; ++i) {
        unsigned c[4] = {colours[i][0], colours[i][1], colours[i][2], colours[i][3]};
        if (from == ColorSpaceCMYK && to == ColorSpaceRGB)
            HostLayer::cmykToRgb(c, max);
        else if (from == ColorSpaceRGB && to == ColorSpaceCMYK)
            HostLayer::rgbToCmyk(c, max);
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

// Full intensity is 32768 in the host's 16-bit samples, not 65535.
OSErr convert16(std::int16_t from, std::int16_t to, std::uint16_t (*colours)[4], std::int16_t count)
{
    return convert(from, to, colours, count, 32768);
}

ColorSpaceSuite g_colourSuite{convert8, convert16};

// Name and version must both match. Clearing colourSuiteAvailable gives a host without the suite:
// the call returns -1 and leaves *suite as it was.
std::int32_t acquireSuite(const char *name, std::int32_t version, const void **suite)
{
    if (!TestHost::current->colourSuiteAvailable || std::strcmp(name, ColorSpaceSuiteName) != 0
        || version != ColorSpaceSuiteVersion)
        return -1;
    *suite = &g_colourSuite;
    return 0;
}

// The suite is a static table, so there is nothing to count or free.
std::int32_t releaseSuite(const char *, std::int32_t)
{
    return 0;
}

SPBasicSuite g_basic{acquireSuite, releaseSuite};

// Checks the plug-in's request and then points the record at the layer's own buffers without
// copying. The call is counted first, so refused requests are included in advanceStateCalls.
OSErr advanceState()
{
    TestHost &host = *TestHost::current;
    ++host.advanceStateCalls;
    FilterRecord &r = host.record;
    VRect in = host.big.inRect32;
    // A plug-in that has not switched to 32-bit coordinates puts its rectangle in the 16-bit
    // field. It is widened here, so that one comparison serves both.
    if (!host.big.PluginUsing32BitCoordinates)
        in = VRect{r.inRect.top, r.inRect.left, r.inRect.bottom, r.inRect.right};
    const VRect &filter = host.big.filterRect32;
    // The plug-in asks for the whole layer with every channel at once.
    const bool whole = r.inLoPlane == 0 && r.inColumnBytes == host.layer.columnBytes && r.outColumnBytes == host.layer.columnBytes
        && in.top == filter.top && in.left == filter.left && in.bottom == filter.bottom && in.right == filter.right;
    if (!whole)
        return -1;
    // The page allows no access, so the first read of a pixel faults. A row step of 0 makes each
    // row start at the beginning of that page, whatever the layer's height.
    if (host.faultOnRead) {
        r.inData = ::mmap(nullptr, 4096, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        r.inRowBytes = 0;
    } else {
        r.inData = host.layer.inBuffer.data();
        r.inRowBytes = host.layer.rowBytes;
    }
    r.outData = host.layer.outBuffer.data();
    r.outRowBytes = host.layer.rowBytes;
    return 0;
}

// The mark is decided at the moment of the call: a hide before the launch is stored as "hide", a
// showRestore after it as "showRestore+launched".
void recordWindowCall(const std::string &call)
{
    TestHost &host = *TestHost::current;
    host.windowCalls.push_back(call + (host.programRan() ? "+launched" : ""));
}

void *activeWindow()
{
    // Any non-null value will do as a window, because the window functions below ignore their
    // argument.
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

// A file that cannot be opened gives an empty string, so a missing record reads as no data.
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

// The order matters: folders and environment come before dlopen, so that the library finds them
// however early it looks. If a step throws, the destructor does not run.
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
    // Opening without blocking succeeds although nobody writes yet. With a reader in place, the
    // stub can open its end without waiting, and close-on-exec keeps this end out of the launched
    // program.
    g_aboutFifo = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);

    // The host process's environment, which the plug-in and the program inherit.
    ::setenv("TMPDIR", tempFolder().c_str(), 1);
    ::setenv("XDG_CONFIG_DIRS", (m_root + "/config").c_str(), 1);
    ::setenv("ORVANE_STUB_RECORD", (m_root + "/record").c_str(), 1);
    ::setenv("ORVANE_STUB_EXIT", "0", 1);
    current = this;

    // RTLD_NOW makes a missing symbol fail here and not in the middle of a test. The library is
    // not closed again, so a later host in the same process gets the loaded one, with its globals
    // as they were left.
    m_library = ::dlopen(pluginPath().c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!m_library)
        throw std::runtime_error(std::string("dlopen: ") + ::dlerror());
    m_entry = reinterpret_cast<decltype(m_entry)>(::dlsym(m_library, "PluginMain"));
    if (!m_entry)
        throw std::runtime_error("no PluginMain");
    // setRecord does not touch the About record, so its suite pointer is set here and About works
    // without a layer.
    about.sSPBasic = &g_basic;
}

// Finish goes first because the plug-in may still call back and write its log, which needs current
// and the folder.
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
    // With an error code remove_all reports a failed deletion without throwing, which a destructor
    // must not do.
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

// Writing replaces the earlier file, so the last call decides. The stream is a temporary and
// closes with its statement, so the settings are on disk on return.
void TestHost::installProgram(const std::string &path)
{
    const std::string folder = m_root + "/config/QuorleyTech";
    ::mkdir(folder.c_str(), 0755);
    std::ofstream(folder + "/Orvane3.conf") << "[General]\nExe=" << path << "\n";
}

// The program inherits this at launch, so it has to be set before Start. The next host's
// constructor puts it back to "0".
void TestHost::setStubPlan(const std::string &plan)
{
    ::setenv("ORVANE_STUB_EXIT", plan.c_str(), 1);
}

// Starts again from fresh records, so nothing from an earlier run survives in them. The switches,
// the title and data keep their values.
void TestHost::setRecord(HostImageMode mode, int planes, int w, int h)
{
    record = FilterRecord{};
    big = BigDocument{};
    record.maxSpace = 1 << 30;
    record.planes = static_cast<std::int16_t>(planes);
    record.imageMode = mode;
    // A 16-bit rectangle cannot hold more than 32767. A layer 40000 wide leaves filterRect at its
    // default, and its size is found in filterRect32 alone.
    if (w <= 32767 && h <= 32767)
        record.filterRect = Rect16{0, 0, static_cast<std::int16_t>(h), static_cast<std::int16_t>(w)};
    big.filterRect32 = VRect{0, 0, h, w};
    record.bigDocumentData = &big;
    record.advanceState = advanceState;
    record.handleProcs = &g_handleProcs;
    record.propertyProcs = &g_propertyProcs;
    record.sSPBasic = &g_basic;
}

// The plane count goes into the record, while the buffers follow from the mode. A test can
// therefore announce a count that does not suit the mode.
void TestHost::setLayer(HostImageMode mode, int planes, int w, int h, int rowPadding)
{
    setRecord(mode, planes, w, h);
    layer.fill(mode, w, h, rowPadding);
}

void TestHost::setRectOnly(HostImageMode mode, int planes, int w, int h)
{
    setRecord(mode, planes, w, h);
    layer.setGeometry(mode, w, h);
}

// dlopen hands back the loaded library for a file it already knows, so a copy is needed to get new
// globals. data is kept, so the new copy receives the value the old one left. The old library
// stays loaded. copy_file throws if the copy exists, which allows one reload per host.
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
    // Remembers the unreadable page for the destructor, since the next setLayer resets the record
    // that points to it.
    if (faultOnRead && record.inData && record.inData != layer.inBuffer.data() && !m_faultPage)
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

// The record file is not removed between runs, so after a first launch this stays true for the
// life of the host.
bool TestHost::programRan() const
{
    return ::access((m_root + "/record/argv.txt").c_str(), F_OK) == 0;
}

std::vector<std::string> TestHost::programArguments() const
{
    const std::string all = readAll(m_root + "/record/argv.txt");
    std::vector<std::string> args;
    std::string::size_type start = 0, end;
    // Arguments end in a zero byte, so "a", zero, "--b", zero gives two entries. Empty arguments
    // are kept, and text after the last zero is dropped.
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

// poll also wakes when the writer hangs up without writing; read then returns 0 and the length
// test fails. That test comes before the comparison, and with 5 bytes read the zero-filled buffer
// still ends the text.
bool TestHost::waitForAbout()
{
    pollfd p{g_aboutFifo, POLLIN, 0};
    if (::poll(&p, 1, 20000) != 1)
        return false;
    char text[8] = {};
    return ::read(g_aboutFifo, text, sizeof text) == 5 && std::string(text) == "about";
}

// /proc shows resolved paths, so the temporary folder is resolved here to let fileIsOpen compare
// names. The last part is added unresolved, so a link planted there remains visible to lstat.
std::string TestHost::logFolder() const
{
    char resolved[PATH_MAX];
    const std::string temp = ::realpath(tempFolder().c_str(), resolved) ? resolved : tempFolder();
    return temp + "/Orvane3-" + std::to_string(::getuid());
}

// A folder that does not exist gives an empty list through the error code. Names begin with the
// year and run down to the second, so sorting them puts them in order of time.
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
    std::vector<std::string> lines;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        // "9:05:07.0: AllocatePlugin" has a prefix of 11 characters and becomes "AllocatePlugin".
        // A line without a time is kept and marked, so that it shows in the comparison.
        const int prefix = leadingMatch(line, "^[0-9]{1,2}:[0-9]{1,2}:[0-9]{1,2}\\.0: ");
        lines.push_back(prefix >= 0 ? line.substr(std::size_t(prefix)) : "NO PREFIX: " + line);
    }
    return lines;
}

// An empty match at the start returns 0, which is why callers test for >= 0 and not for a positive
// length.
int TestHost::leadingMatch(const std::string &text, const std::string &pattern)
{
    regex_t compiled;
    if (regcomp(&compiled, pattern.c_str(), REG_EXTENDED) != 0)
        throw std::invalid_argument("not a regular expression: " + pattern);
    regmatch_t match;
    const int found = regexec(&compiled, text.c_str(), 1, &match, 0);
    regfree(&compiled);
    return found == 0 && match.rm_so == 0 ? int(match.rm_eo) : -1;
}

// Counts open descriptors whose link names the hand-over memory; a mapping whose descriptor is
// closed is not counted. The kernel adds " (deleted)" to such links, hence the comparison by
// prefix.
int TestHost::openMappings()
{
    int count = 0;
    for (const auto &entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        std::error_code ec;
        const auto target = std::filesystem::read_symlink(entry.path(), ec);
        if (!ec && target.string().rfind("/memfd:orvane3-handoff", 0) == 0)
            ++count;
    }
    return count;
}

// Compares whole strings, so the path must be absolute and free of links, as logFiles() returns
// it. A file deleted while open has a changed link text and does not match.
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
