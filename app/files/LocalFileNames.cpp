/*
 * Carries file names whose bytes are not valid UTF-8 through QString and back without loss.
 * keepUndecodableBytes installs a codec for the locale that turns such bytes into lone surrogates
 * and back, and fromUrl rebuilds the raw bytes of a file address before decoding them as a file
 * name. The codec has to be installed before names are converted, since only it makes and
 * understands these surrogates.
 */
#include "files/LocalFileNames.h"

#include <QFile>
#include <QTextCodec>

namespace {

// Bytes 0x80 to 0xFF land on U+DC80 to U+DCFF, so 0xE9 becomes U+DCE9. Valid UTF-8 never yields a
// lone surrogate, so an escape cannot be confused with real text.
constexpr ushort kEscapeBase = 0xDC00;

// UTF-8 in which every byte that is not part of a valid sequence decodes to
// U+DC00 plus the byte, and such a surrogate encodes back to the byte. A
// sequence cut at the end of a chunk waits in the converter's state for the
// next one (QTextStream reads in chunks); without a state it is escaped.
class ByteKeepingUtf8 : public QTextCodec {
public:
    QByteArray name() const override { return QByteArrayLiteral("UTF-8 keeping undecodable bytes"); }
    // Differs from 106, the number of UTF-8, so a second call of keepUndecodableBytes finds this
    // codec and changes nothing.
    int mibEnum() const override { return -4000; }

protected:
    QString convertToUnicode(const char* in, int length, ConverterState* state) const override
    {
        QByteArray bytes;
        // Bytes held back by the previous call go in front of the new ones. Three are enough, as
        // the longest sequence has four.
        if (state && state->remainingChars > 0) {
            for (int i = 0; i < state->remainingChars && i < 3; ++i)
                bytes.append(char(state->state_data[i]));
            state->remainingChars = 0;
        }
        bytes.append(in, length);
        const auto* b = reinterpret_cast<const uchar*>(bytes.constData());
        const int n = bytes.size();
        QString out;
        out.reserve(n);
        int i = 0;
        const bool headerDone = state && (state->flags & IgnoreHeader);
        if (!headerDone && n >= 3 && b[0] == 0xEF && b[1] == 0xBB && b[2] == 0xBF)
            i = 3;
        while (i < n) {
            const uchar lead = b[i];
            if (lead < 0x80) {
                out.append(QChar(lead));
                ++i;
                continue;
            }
            int need = 0;
            // least is the smallest code that needs this length, which exposes overlong forms: E0
            // 80 AF gives 0x2F, below 0x800, and ends as three escapes. Leads outside the ranges
            // below, stray continuation bytes among them, keep need at 0.
            uint code = 0, least = 0;
            if (lead >= 0xC2 && lead <= 0xDF) {
                need = 1, code = lead & 0x1F, least = 0x80;
            } else if (lead >= 0xE0 && lead <= 0xEF) {
                need = 2, code = lead & 0x0F, least = 0x800;
            } else if (lead >= 0xF0 && lead <= 0xF4) {
                need = 3, code = lead & 0x07, least = 0x10000;
            }
            int got = 0;
            // Each continuation byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
            while (got < need && i + 1 + got < n && (b[i + 1 + got] & 0xC0) == 0x80) {
                code = (code << 6) | (b[i + 1 + got] & 0x3F);
                ++got;
            }
            // Only a sequence that ran out of input waits. One stopped by a byte that is no
            // continuation can never become valid and is escaped below.
            if (need > 0 && got < need && i + 1 + got == n && state) {
                // Cut at the chunk's end: the rest comes with the next one.
                state->remainingChars = n - i;
                for (int k = 0; k < n - i; ++k)
                    state->state_data[k] = b[i + k];
                break;
            }
            // Only the lead is escaped and the scan moves on by one byte, so what follows gets its
            // own chance: E2 41 becomes U+DCE2 and then "A".
            if (need == 0 || got < need || code < least || (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF) {
                out.append(QChar(ushort(kEscapeBase + lead)));
                ++i;
                continue;
            }
            if (code >= 0x10000) {
                out.append(QChar(QChar::highSurrogate(code)));
                out.append(QChar(QChar::lowSurrogate(code)));
            } else {
                out.append(QChar(ushort(code)));
            }
            i += 1 + need;
        }
        if (state)
            state->flags |= IgnoreHeader;
        return out;
    }

    QByteArray convertFromUnicode(const QChar* in, int length, ConverterState* state) const override
    {
        QByteArray out;
        out.reserve(length * 3);
        QString text;
        if (state && state->remainingChars > 0) {
            text.append(QChar(ushort(state->state_data[0])));
            state->remainingChars = 0;
        }
        text.append(in, length);
        // Without a state no byte order mark is written; with one, it comes at most once, as the
        // flag is set at the end.
        if (state && !(state->flags & IgnoreHeader)) {
            out.append("\xEF\xBB\xBF");
        }
        const int n = text.size();
        for (int i = 0; i < n; ++i) {
            const ushort u = text.at(i).unicode();
            uint code = u;
            if (QChar::isHighSurrogate(u)) {
                if (i + 1 < n && QChar::isLowSurrogate(text.at(i + 1).unicode())) {
                    code = QChar::surrogateToUcs4(u, text.at(i + 1).unicode());
                    ++i;
                } else if (i + 1 == n && state) {
                    state->remainingChars = 1;
                    state->state_data[0] = u;
                    break;
                } else {
                    out.append('?');
                    continue;
                }
            } else if (QChar::isLowSurrogate(u)) {
                // Takes back just what the decoder makes: U+DCE9 becomes the byte E9. Escapes
                // below 0x80 never arise, because ASCII bytes decode to themselves.
                if (u >= kEscapeBase + 0x80 && u <= kEscapeBase + 0xFF)
                    out.append(char(u - kEscapeBase));
                else
                    out.append('?');
                continue;
            }
            if (code < 0x80) {
                out.append(char(code));
            } else if (code < 0x800) {
                out.append(char(0xC0 | (code >> 6)));
                out.append(char(0x80 | (code & 0x3F)));
            } else if (code < 0x10000) {
                out.append(char(0xE0 | (code >> 12)));
                out.append(char(0x80 | ((code >> 6) & 0x3F)));
                out.append(char(0x80 | (code & 0x3F)));
            } else {
                out.append(char(0xF0 | (code >> 18)));
                out.append(char(0x80 | ((code >> 12) & 0x3F)));
                out.append(char(0x80 | ((code >> 6) & 0x3F)));
                out.append(char(0x80 | (code & 0x3F)));
            }
        }
        if (state)
            state->flags |= IgnoreHeader;
        return out;
    }
};

}  // namespace

void LocalFileNames::keepUndecodableBytes()
{
    QTextCodec* locale = QTextCodec::codecForLocale();
    // Only a UTF-8 locale is replaced; under another encoding these rules would misread the names.
    if (!locale || locale->mibEnum() != 106)
        return;
    // The toolkit keeps every codec made until the process ends.
    static ByteKeepingUtf8* codec = new ByteKeepingUtf8;
    QTextCodec::setCodecForLocale(codec);
}

QString LocalFileNames::fromUrl(const QUrl& url)
{
    if (!url.isLocalFile())
        return QString();
    // A host names a share (//host/path), as toLocalFile gives it.
    if (!url.host().isEmpty())
        return url.toLocalFile();
    // The fully encoded path is plain ASCII, so toLatin1 loses nothing, and undoing the percent
    // signs gives raw bytes instead of decoded text: "%E9" becomes the single byte E9.
    const QByteArray path = QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1());
    // QUrl::fromLocalFile writes a kept byte as the UTF-8 of its surrogate
    // (ED B2 xx or ED B3 xx): that is the byte again.
    QByteArray bytes;
    bytes.reserve(path.size());
    for (int i = 0; i < path.size(); ++i) {
        const uchar lead = uchar(path[i]);
        if (lead == 0xED && i + 2 < path.size() && (uchar(path[i + 1]) == 0xB2 || uchar(path[i + 1]) == 0xB3) &&
            (uchar(path[i + 2]) & 0xC0) == 0x80) {
            // The low bit of the second byte supplies bit 6: ED B3 A9 gives 0x40 | 0x80 | 0x29,
            // which is E9. B2 covers 80 to BF and B3 covers C0 to FF.
            bytes.append(char(((uchar(path[i + 1]) & 0x01) << 6) | 0x80 | (uchar(path[i + 2]) & 0x3F)));
            i += 2;
            continue;
        }
        bytes.append(char(lead));
    }
    return QFile::decodeName(bytes);
}
