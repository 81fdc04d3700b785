// File names on this system are bytes, most of them UTF-8. The toolkit turns
// a name into text and back with the locale's codec, whose UTF-8 replaces a
// byte that is not UTF-8 (a name written under Latin-1, "caf\xE9.png") by
// U+FFFD: such a file is listed, named on the command line or dropped, and
// then cannot be opened. With keepUndecodableBytes each such byte becomes a
// lone surrogate (U+DC80..U+DCFF), which no UTF-8 decodes to, and goes back
// to the file system as the same byte: every name survives its QString.
#ifndef ORVANE_LOCALFILENAMES_H
#define ORVANE_LOCALFILENAMES_H

#include <QString>
#include <QUrl>

namespace LocalFileNames {

// Makes the locale's codec the UTF-8 that keeps undecodable bytes, when the
// locale's is UTF-8. Once per process, on the main thread, before any file
// name is read (later calls do nothing).
void keepUndecodableBytes();

// A "file:" address's local file, byte for byte (QUrl::toLocalFile decodes
// the path as UTF-8 and loses bytes that are not); empty for other
// addresses.
QString fromUrl(const QUrl& url);

}  // namespace LocalFileNames

#endif
