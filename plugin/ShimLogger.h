// The plug-in's own log, one file per filter run.
//
// The file lives in the user's private log folder beside the program's logs
// ("<temp>/Orvane3-<uid>/yyyy.MM.dd_hh.mm.ss.N-shim.txt", N counting up from 0
// when a run of the same second already has a file), so nobody else can read
// it or redirect it. Lines start with the unpadded time "h:m:s.0: ". When
// the file cannot be opened the plug-in runs on and the log discards its
// lines. Used on the host's thread only; no lock.
#ifndef ORVANE_PLUGIN_SHIMLOGGER_H
#define ORVANE_PLUGIN_SHIMLOGGER_H

#include <ostream>
#include <streambuf>
#include <string>

class ShimLogger
{
public:
    // Opens the log below tempFolder (the host's TMPDIR; empty means /tmp)
    // and becomes the process's logger. Reports on the standard error stream.
    explicit ShimLogger(const std::string &tempFolder);
    // Closes the file; there is no logger afterwards.
    ~ShimLogger();
    ShimLogger(const ShimLogger &) = delete;
    ShimLogger &operator=(const ShimLogger &) = delete;

    static ShimLogger *instance();

    const std::string &path() const { return m_path; }
    std::ostream &stream() { return m_stream; }
    // Whether text was written since the last end of line.
    bool lineOpen() const;

    // "FLOG:" + time prefix + path on the standard error stream, and the
    // path as the log's first line.
    void announce();

private:
    class FileBuffer;
    FileBuffer *m_buffer;
    std::ostream m_stream;
    std::string m_path;
};

// The local time as "h:m:s.0: ", fields unpadded.
std::string shimTimePrefix();

// Starts a log line with the time prefix; the caller ends it with std::endl.
// Without a logger the text is discarded.
std::ostream &shimLog();

// Ends a line left open by an exception.
void shimLogEndLine();

#endif
