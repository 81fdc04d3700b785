/*
 * Writes a run's log to a new file in the user's private log folder. A ShimLogger registers itself
 * in one global pointer when constructed and clears it when destroyed; shimLog looks there and
 * returns either its stream, already started with a time prefix, or a stream that swallows
 * everything. Text collects in FileBuffer and reaches the file at a flush, so callers end each
 * line with std::endl. Failures to open or write the file are never passed on to the caller
 * through shimLog.
 */
#include "plugin/ShimLogger.h"

#include "platform/PrivateFolder.h"

#include <cerrno>
#include <ctime>
#include <fcntl.h>
#include <iostream>
#include <unistd.h>

namespace {

ShimLogger *g_logger = nullptr;

std::tm localNow()
{
    // localtime_r fills the local struct, so the host's own use of localtime's shared buffer is
    // not disturbed.
    const std::time_t now = std::time(nullptr);
    std::tm t{};
    localtime_r(&now, &t);
    return t;
}

// Keeps the last two digits: 7 gives "07" and 123 gives "23".
std::string twoDigits(int v)
{
    return std::string(1, static_cast<char>('0' + v / 10 % 10)) + static_cast<char>('0' + v % 10);
}

// "yyyy.MM.dd_hh.mm.ss." of now.
std::string fileStamp()
{
    const std::tm t = localNow();
    // tm_year counts from 1900 and tm_mon from 0, hence the two additions.
    return std::to_string(t.tm_year + 1900) + "." + twoDigits(t.tm_mon + 1) + "." + twoDigits(t.tm_mday) + "_"
        + twoDigits(t.tm_hour) + "." + twoDigits(t.tm_min) + "." + twoDigits(t.tm_sec) + ".";
}

// Creates a new log file in folder, never following a link and never
// appending to an earlier run's file. Returns the descriptor or -1, and the
// path tried last.
int createLogFile(const std::string &folder, std::string *path)
{
    const std::string stamp = fileStamp();
    // Up to ten logs can share one second's stamp. Only a name already taken moves on to the next
    // digit; another error, such as a missing permission, would repeat and ends the search at
    // once.
    for (char n = '0'; n <= '9'; ++n) {
        *path = folder + "/" + stamp + n + "-shim.txt";
        // Readable and writable by the owner only, and closed on exec so that a program started
        // from here does not inherit the log.
        const int fd = ::open(path->c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

std::ostream &discard()
{
    // A stream without a buffer is in a failed state from the start, so inserting into it does
    // nothing.
    static std::ostream nowhere(nullptr);
    return nowhere;
}

} // namespace

// Collects text and writes it to the file at every flush (std::endl).
class ShimLogger::FileBuffer : public std::streambuf
{
public:
    // Takes the file; until then, and without one, text is discarded.
    void setFile(int fd) { m_fd = fd; }
    ~FileBuffer() override
    {
        // Writes out text that was never flushed, before the descriptor is closed.
        sync();
        if (m_fd >= 0)
            ::close(m_fd);
    }
    bool lineOpen() const { return m_lineOpen; }

protected:
    // No put area is ever set, so each single character arrives here. An end-of-file argument
    // carries no character and is answered with success.
    int_type overflow(int_type c) override
    {
        if (traits_type::eq_int_type(c, traits_type::eof()))
            return traits_type::not_eof(c);
        const char ch = traits_type::to_char_type(c);
        m_pending += ch;
        // Kept apart from m_pending, which is emptied at a flush even when the line has not ended.
        m_lineOpen = ch != '\n';
        return c;
    }
    std::streamsize xsputn(const char *s, std::streamsize n) override
    {
        if (n > 0) {
            m_pending.append(s, static_cast<std::size_t>(n));
            m_lineOpen = s[n - 1] != '\n';
        }
        return n;
    }
    int sync() override
    {
        std::size_t done = 0;
        // Continues after a partial write and retries an interrupted one. Other failures drop the
        // remaining text and still report success, so logging goes on with the next line.
        while (m_fd >= 0 && done < m_pending.size()) {
            const ssize_t w = ::write(m_fd, m_pending.data() + done, m_pending.size() - done);
            if (w < 0 && errno == EINTR)
                continue;
            if (w <= 0)
                break;
            done += static_cast<std::size_t>(w);
        }
        m_pending.clear();
        return 0;
    }

private:
    int m_fd = -1;
    std::string m_pending;
    bool m_lineOpen = false;
};

ShimLogger::ShimLogger(const std::string &tempFolder)
    : m_buffer(nullptr), m_stream(nullptr)
{
    m_buffer = new FileBuffer;
    // Attaching a buffer also clears the failed state that the stream had from being constructed
    // without one.
    m_stream.rdbuf(m_buffer);
    const std::string folder = userLogFolder(tempFolder);
    int fd = -1;
    if (ensurePrivateFolder(folder))
        fd = createLogFile(folder, &m_path);
    else
        m_path = folder;
    m_buffer->setFile(fd);
    // Registered once nothing can fail any more, so no pointer outlives a failed construction.
    g_logger = this;
    if (fd < 0) {
        std::cerr << "Could not establish logger: " << "Failed to open output stream " << m_path << "\n";
        return;
    }
    std::cerr << "Log file is [" << m_path << "]\n";
    announce();
}

ShimLogger::~ShimLogger()
{
    // Detached first, so the stream does not point to a deleted buffer.
    m_stream.rdbuf(nullptr);
    delete m_buffer;
    if (g_logger == this)
        g_logger = nullptr;
}

ShimLogger *ShimLogger::instance()
{
    return g_logger;
}

bool ShimLogger::lineOpen() const
{
    return m_buffer->lineOpen();
}

void ShimLogger::announce()
{
    std::cerr << "FLOG:" << shimTimePrefix() << m_path;
    m_stream << shimTimePrefix() << m_path << std::endl;
}

// The parts are not padded and the fraction is fixed: five minutes and three seconds past nine
// gives "9:5:3.0: ".
std::string shimTimePrefix()
{
    const std::tm t = localNow();
    return std::to_string(t.tm_hour) + ":" + std::to_string(t.tm_min) + ":" + std::to_string(t.tm_sec) + ".0: ";
}

// Each call starts with a new prefix, so one log line should be built from a single call.
std::ostream &shimLog()
{
    ShimLogger *logger = ShimLogger::instance();
    if (!logger)
        return discard();
    return logger->stream() << shimTimePrefix();
}

// Closes a line that an exception cut short, so the next message starts on its own line. When the
// last line is complete it adds nothing.
void shimLogEndLine()
{
    ShimLogger *logger = ShimLogger::instance();
    if (logger && logger->lineOpen())
        logger->stream() << std::endl;
}
