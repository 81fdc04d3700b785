/*
 * Turns a drawing into a fresh copy holding only what it has accepted, and inflates compressed
 * drawings. A scan of the raw text first bounds the attributes per element, because the XML
 * reader's cost depends on it. Then one pass over the reader's tokens writes each kept element at
 * once and records it as a node with its parent, its picture's pixels and the id it reuses. When
 * the text has ended without error, those nodes form a graph from which the pixels drawn in total
 * are added up and held against the memory limit. Any failure discards the partly written copy.
 */
#include "formats/DrawingCopy.h"

#include "formats/DecodeProgress.h"
#include "formats/ImageMemoryBudget.h"
#include "formats/RgbaFileIo.h"

#include <QBuffer>
#include <QHash>
#include <QSet>
#include <QSize>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <cstring>

#include <limits>
#include <vector>

#include <zlib.h>

namespace {

using Verdict = ContainerImageCheck::Verdict;

const QString SvgNamespace = QStringLiteral("http://www.w3.org/2000/svg");
const QString XlinkNamespace = QStringLiteral("http://www.w3.org/1999/xlink");
const QString XmlNamespace = QStringLiteral("http://www.w3.org/XML/1998/namespace");

// The drawing's elements the copy keeps.
const QSet<QString>& keptElements()
{
    // Built on the first call and only read afterwards; C++ guards the construction of a local
    // static, so several threads may make that first call together. Names are case-sensitive, as
    // in XML.
    static const QSet<QString> names = {
        QStringLiteral("svg"), QStringLiteral("g"), QStringLiteral("defs"), QStringLiteral("desc"),
        QStringLiteral("title"), QStringLiteral("symbol"), QStringLiteral("use"), QStringLiteral("image"),
        QStringLiteral("switch"), QStringLiteral("style"), QStringLiteral("path"), QStringLiteral("rect"),
        QStringLiteral("circle"), QStringLiteral("ellipse"), QStringLiteral("line"), QStringLiteral("polyline"),
        QStringLiteral("polygon"), QStringLiteral("text"), QStringLiteral("tspan"), QStringLiteral("tref"),
        QStringLiteral("textPath"), QStringLiteral("textArea"), QStringLiteral("tbreak"), QStringLiteral("a"),
        QStringLiteral("linearGradient"), QStringLiteral("radialGradient"), QStringLiteral("stop"),
        QStringLiteral("solidColor"), QStringLiteral("clipPath"), QStringLiteral("mask"), QStringLiteral("filter"),
        QStringLiteral("font"), QStringLiteral("font-face"), QStringLiteral("font-face-src"),
        QStringLiteral("font-face-name"), QStringLiteral("glyph"), QStringLiteral("missing-glyph"),
        QStringLiteral("hkern"), QStringLiteral("vkern"), QStringLiteral("view"), QStringLiteral("animate"),
        QStringLiteral("animateColor"), QStringLiteral("animateMotion"), QStringLiteral("animateTransform"),
        QStringLiteral("set"), QStringLiteral("mpath"),
    };
    return names;
}

// The drawing's elements the copy leaves out with all they hold: what the
// toolkit could only fill from outside, or repeat without our count.
const QSet<QString>& droppedElements()
{
    static const QSet<QString> names = {
        QStringLiteral("metadata"), QStringLiteral("script"), QStringLiteral("foreignObject"),
        QStringLiteral("pattern"), QStringLiteral("marker"), QStringLiteral("cursor"),
        QStringLiteral("color-profile"), QStringLiteral("font-face-uri"), QStringLiteral("handler"),
        QStringLiteral("listener"), QStringLiteral("prefetch"), QStringLiteral("audio"), QStringLiteral("video"),
        QStringLiteral("animation"), QStringLiteral("discard"),
    };
    return names;
}

// A test of the prefix alone, so a name starting with "fe" passes without being listed. feImage is
// the exception: it brings in a picture of its own, and copy() drops it before this is asked.
bool isFilterPrimitive(const QStringRef& name)
{
    return name.startsWith(QLatin1String("fe")) && name != QLatin1String("feImage");
}

// Every url(...) names an element of the drawing (#id), and a style sheet
// imports nothing.
bool referencesOnlyInside(const QStringRef& text)
{
    if (text.contains(QLatin1String("@import"), Qt::CaseInsensitive))
        return false;
    // Looks at each "url(" in turn and at the first character after spaces and quotes. In "url(
    // '#a')" that is '#', so the search goes on; in "url(x.png)" it is 'x', and a text that ends
    // right after "url(" has none, so both are refused.
    for (int at = text.indexOf(QLatin1String("url("), 0, Qt::CaseInsensitive); at >= 0;
         at = text.indexOf(QLatin1String("url("), at + 4, Qt::CaseInsensitive)) {
        int i = at + 4;
        while (i < text.size() && (text.at(i).isSpace() || text.at(i) == QLatin1Char('"') ||
                                   text.at(i) == QLatin1Char('\'')))
            ++i;
        if (i >= text.size() || text.at(i) != QLatin1Char('#'))
            return false;
    }
    return true;
}

// Whether the text holds only characters XML allows: the reader lets a
// control character through where the writer would not.
bool xmlText(const QStringRef& text)
{
    for (const QChar c : text)
        if (c.unicode() < 0x20 && c != QLatin1Char('\t') && c != QLatin1Char('\n') && c != QLatin1Char('\r'))
            return false;
    return true;
}

// One kept element, for the count of what the toolkit draws.
struct Node {
    int parent;
    qint64 pixels;  // of its own picture
    QString useOf;  // the id a use element draws
};

// Adds two counts that are not negative and stops at half the range of qint64. Reuse can double at
// each level: a picture drawn by two use elements, that group by two more, and so on for 62 levels
// is 2^62 times its pixels, which a plain sum would overflow into a small or negative number.
qint64 saturatingSum(qint64 a, qint64 b)
{
    const qint64 most = std::numeric_limits<qint64>::max() / 2;
    return a >= most - b ? most : a + b;
}

// One reading of one drawing, meant for a single run(): the reader, the writer and the node list
// all keep their state from start to end. It keeps a reference to the text, which must outlive it.
class Reading {
public:
    Reading(const QByteArray& text, ImageTooLarge* refusal, const std::atomic<bool>* cancel)
        : text_(text), xml_(text), refusal_(refusal), cancel_(cancel)
    {
    }

    Verdict run(QByteArray& out)
    {
        QBuffer buffer(&out);
        buffer.open(QIODevice::WriteOnly);
        writer_.setDevice(&buffer);
        // The copy comes first because it fills nodes_ and ids_, which the count needs whole: a
        // use element may name an id that appears only later in the drawing.
        Verdict verdict = copy();
        if (verdict == ContainerImageCheck::Sound)
            verdict = countDrawn();
        return verdict;
    }

private:
    bool cancelled() const { return cancel_ && cancel_->load(std::memory_order_relaxed); }

    Verdict copy()
    {
        // Both lists grow and shrink together, one entry per kept element that is still open. They
        // hold indices into nodes_, not pointers, since nodes_ moves its contents as it grows.
        std::vector<int> open;  // kept elements, innermost last
        std::vector<bool> styles;  // which of them is a style sheet
        bool root = false;
        int tokens = 0;
        // atEnd() also turns true at an error, so leaving the loop does not yet mean the drawing
        // was read whole; the return below tells the two apart.
        while (!xml_.atEnd()) {
            const QXmlStreamReader::TokenType token = xml_.readNext();
            if (++tokens % 256 == 0) {
                if (cancelled())
                    return ContainerImageCheck::Unreadable;
                DecodeProgress::report(xml_.characterOffset(), text_.size());
            }
            switch (token) {
            case QXmlStreamReader::StartElement: {
                const QStringRef ns = xml_.namespaceUri();
                const QStringRef name = xml_.name();
                const bool drawing = ns.isEmpty() || ns == SvgNamespace;
                // The first element must be svg, either in the SVG namespace or in none. This
                // comes before the dropping below, so a foreign root is refused rather than
                // skipped to an empty copy.
                if (!root && (!drawing || name != QLatin1String("svg")))
                    return ContainerImageCheck::Unreadable;
                if (!drawing || droppedElements().contains(name.toString()) || name == QLatin1String("feImage")) {
                    // Reads up to and including the matching end tag. The EndElement case
                    // therefore sees only the ends of kept elements, which keeps the writer and
                    // both lists in step.
                    xml_.skipCurrentElement();
                    break;
                }
                // An unknown name in the drawing's own namespace refuses the whole drawing, while
                // an element of another namespace was merely skipped above.
                if ((!keptElements().contains(name.toString()) && !isFilterPrimitive(name)) || !xmlText(name))
                    return ContainerImageCheck::Unreadable;
                const Verdict verdict = element(open.empty() ? -1 : open.back(), !root);
                if (verdict != ContainerImageCheck::Sound)
                    return verdict;
                root = true;
                // element() has just appended this element's node, so its index is the last one.
                // It becomes the parent of the elements that follow until its end tag.
                open.push_back(int(nodes_.size()) - 1);
                styles.push_back(name == QLatin1String("style"));
                break;
            }
            case QXmlStreamReader::EndElement:
                writer_.writeEndElement();
                open.pop_back();
                styles.pop_back();
                break;
            case QXmlStreamReader::Characters:
                // Text with no kept element open is left out; styles.back() below needs at least
                // one entry.
                if (open.empty())
                    break;
                if (!xmlText(xml_.text()) || (styles.back() && !referencesOnlyInside(xml_.text())))
                    return ContainerImageCheck::Unreadable;
                // The writer escapes the characters again, so text that came from a CDATA section
                // or an entity goes out as ordinary escaped text and cannot turn into markup.
                writer_.writeCharacters(xml_.text().toString());
                break;
            // An entity the reader could not expand: the toolkit might.
            case QXmlStreamReader::EntityReference: return ContainerImageCheck::Unreadable;
            default: break;
            }
        }
        // A text without a root element is refused as well, even when the reader reports no error.
        return !xml_.hasError() && root ? ContainerImageCheck::Sound : ContainerImageCheck::Unreadable;
    }

    // Writes the element the reader stands on, with the attributes the copy
    // keeps, and notes it.
    Verdict element(int parent, bool isRoot)
    {
        const QString name = xml_.name().toString();
        // name() is the local name without its prefix. An element written as svg:rect becomes
        // rect, which the default namespace declared on the root puts back in the SVG namespace.
        writer_.writeStartElement(name);
        if (isRoot) {
            // The reader does not list namespace declarations among the attributes, so none are
            // copied over. These two are declared once on the root, and the "xlink:" names written
            // below depend on the second.
            writer_.writeDefaultNamespace(SvgNamespace);
            writer_.writeNamespace(XlinkNamespace, QStringLiteral("xlink"));
        }
        Node node{parent, 0, QString()};
        QString href;
        bool hasHref = false;
        for (const QXmlStreamAttribute& attribute : xml_.attributes()) {
            const QStringRef ns = attribute.namespaceUri();
            const QStringRef local = attribute.name();
            const bool plain = ns.isEmpty();
            if (!plain && ns != XlinkNamespace && ns != XmlNamespace)
                continue;
            // The order of the two does not matter: an xlink:href replaces a plain href seen
            // before it, and a plain one seen after it is ignored. The value is only judged after
            // the loop, when the final choice is known.
            if (local == QLatin1String("href") && (plain || ns == XlinkNamespace)) {
                // The toolkit takes xlink:href; a plain href stands in for it.
                if (!hasHref || !plain)
                    href = attribute.value().toString().trimmed();
                hasHref = true;
                continue;
            }
            // Of the xml: attributes only these two are copied. xml:base, for one, would change
            // what the references in the copy resolve against.
            if (ns == XmlNamespace && local != QLatin1String("space") && local != QLatin1String("lang"))
                continue;
            // Applies to each copied attribute, since url(...) can stand in many of them:
            // fill="url(#g)" passes, while the same attribute naming a file refuses the drawing.
            if (!referencesOnlyInside(attribute.value()))
                return ContainerImageCheck::Unreadable;
            if (!xmlText(attribute.qualifiedName()) || !xmlText(attribute.value()))
                return ContainerImageCheck::Unreadable;
            // The prefix is rebuilt from the namespace because a drawing may bind any prefix to
            // it: with x bound to XLink, x:title is written as xlink:title, which matches the
            // declaration on the root.
            const QString prefix = plain ? QString() : ns == XlinkNamespace ? QStringLiteral("xlink:") : QStringLiteral("xml:");
            writer_.writeAttribute(prefix + local, attribute.value().toString());
        }
        if (hasHref) {
            if (name == QLatin1String("image")) {
                QByteArray picture;
                const Verdict verdict = inlinePicture(href, picture, node.pixels);
                if (verdict != ContainerImageCheck::Sound)
                    return verdict;
                // Writes the address built by inlinePicture(), not the one in the drawing. It is
                // plain ASCII, so the conversion from Latin-1 loses nothing.
                writer_.writeAttribute(QStringLiteral("xlink:href"), QString::fromLatin1(picture));
            } else if (name != QLatin1String("a")) {  // a link is not followed
                // Whatever the element, gradients and text paths included, its reference must
                // point to an id. Only a use element is noted for the count: "#a" is kept as "a".
                if (!href.startsWith(QLatin1Char('#')))
                    return ContainerImageCheck::Unreadable;
                if (name == QLatin1String("use"))
                    node.useOf = href.mid(1);
                writer_.writeAttribute(QStringLiteral("xlink:href"), href);
            }
        }
        const QString id = xml_.attributes().value(QLatin1String("id")).toString();
        // The node is appended just below, so the present size is the index it will get. A
        // repeated id keeps its first element.
        if (!id.isEmpty() && !ids_.contains(id))
            ids_.insert(id, int(nodes_.size()));
        nodes_.push_back(node);
        return ContainerImageCheck::Sound;
    }

    // "data:<type>;base64,<data>" holding a PNG or a JPEG that passes the
    // checks of a file of its own; written back as such from its bytes.
    Verdict inlinePicture(const QString& reference, QByteArray& written, qint64& pixels)
    {
        // The comma parts the header from the data. It is tested before leftRef() uses it, and the
        // header must end in ";base64", so percent-encoded data is refused.
        const int comma = reference.indexOf(QLatin1Char(','));
        if (!reference.startsWith(QLatin1String("data:"), Qt::CaseInsensitive) || comma < 0 ||
            !reference.leftRef(comma).endsWith(QLatin1String(";base64"), Qt::CaseInsensitive))
            return ContainerImageCheck::Unreadable;
        QByteArray encoded = reference.midRef(comma + 1).toLatin1();
        // Base64 is often wrapped over several lines, and the strict decoding below would refuse
        // the white space.
        encoded.replace(' ', "").replace('\n', "").replace('\r', "").replace('\t', "");
        // Without the abort option Qt skips characters that are not Base64, and damaged data would
        // pass as some other picture.
        const QByteArray::FromBase64Result decoded =
            QByteArray::fromBase64Encoding(encoded, QByteArray::AbortOnBase64DecodingErrors);
        if (!decoded)
            return ContainerImageCheck::Unreadable;
        const QByteArray& picture = *decoded;
        QSize size;
        Verdict verdict = ContainerImageCheck::Unreadable;
        // The first bytes decide the format, not the type the address claims: PNG bytes labelled
        // image/gif are checked and written back as image/png. Bytes that are neither PNG nor JPEG
        // leave the verdict at Unreadable.
        if (RgbaFileIo::isPng(picture)) {
            verdict = ContainerImageCheck::checkPng(picture, refusal_, &size);
            written = "data:image/png;base64,";
        } else if (picture.startsWith(QByteArray("\xFF\xD8", 2))) {
            verdict = ContainerImageCheck::checkJpeg(picture, refusal_, &size);
            written = "data:image/jpeg;base64,";
        }
        if (verdict != ContainerImageCheck::Sound)
            return verdict;
        written += picture.toBase64();
        // One factor is widened before multiplying, as the product of two ints may not fit in an
        // int.
        pixels = qint64(size.width()) * size.height();
        if (pixels > qint64(largest_.width()) * largest_.height())
            largest_ = size;
        return ContainerImageCheck::Sound;
    }

    // The pixels the toolkit decodes and draws: every picture, and for each
    // use element again what it draws; a use that draws itself is refused.
    Verdict countDrawn()
    {
        const int n = int(nodes_.size());
        // For each node, the nodes whose pixels it adds to its own: its children, and for a use
        // element also its target. An id that no kept element has adds nothing.
        std::vector<std::vector<int>> needs(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i) {
            if (nodes_[size_t(i)].parent >= 0)
                needs[size_t(nodes_[size_t(i)].parent)].push_back(i);
            const auto target = ids_.constFind(nodes_[size_t(i)].useOf);
            if (!nodes_[size_t(i)].useOf.isEmpty() && target != ids_.constEnd())
                needs[size_t(i)].push_back(*target);
        }
        // A depth-first walk with its own stack, so deep nesting takes heap memory instead of call
        // stack. Open marks a node on the present path, Done one whose sum is final; a node
        // reached twice is added from its stored sum without being walked again, which keeps the
        // time in proportion to nodes and links.
        enum : char { Unseen, Open, Done };
        std::vector<char> state(size_t(n), Unseen);
        std::vector<qint64> drawn(size_t(n), 0);
        std::vector<std::pair<int, size_t>> stack;
        int steps = 0;
        for (int start = 0; start < n; ++start) {
            if (state[size_t(start)] != Unseen)
                continue;
            stack.push_back({start, 0});
            state[size_t(start)] = Open;
            while (!stack.empty()) {
                if (++steps % 4096 == 0 && cancelled())
                    return ContainerImageCheck::Unreadable;
                // Both names refer into the top entry of the stack, and next++ stores how far it
                // has come. push_back below may move the entries, so neither may be used after it;
                // the continue sees to that.
                auto& [node, next] = stack.back();
                const std::vector<int>& wanted = needs[size_t(node)];
                if (next < wanted.size()) {
                    const int d = wanted[next++];
                    // Reaching an open node closes a circle: in a group "a" that holds a use of
                    // "#a", the group is still open when the use asks for it.
                    if (state[size_t(d)] == Open)
                        return ContainerImageCheck::Unreadable;
                    if (state[size_t(d)] == Unseen) {
                        state[size_t(d)] = Open;
                        stack.push_back({d, 0});
                    }
                    continue;
                }
                // Runs when all the nodes wanted are Done. With a 100 x 100 picture in a group and
                // two uses of that group, the group and each use come to 10,000, and the root to
                // 30,000.
                qint64 sum = nodes_[size_t(node)].pixels;
                for (int d : wanted)
                    sum = saturatingSum(sum, drawn[size_t(d)]);
                drawn[size_t(node)] = sum;
                state[size_t(node)] = Done;
                stack.pop_back();
            }
        }
        // Every kept element lies under the root, the first.
        const qint64 total = n > 0 ? drawn[0] : 0;
        // The total is passed as the width of an image one row high, so all the pictures are
        // weighed as a single one.
        const qint64 needed = ImageMemoryBudget::bytesNeeded(total, 1, 8);
        if (needed <= ImageMemoryBudget::limit())
            return ContainerImageCheck::Sound;
        if (refusal_) {
            *refusal_ = ImageTooLarge{largest_.width(), largest_.height()};
            refusal_->memoryNeeded = needed;
            refusal_->physicalMemory = ImageMemoryBudget::physicalMemory();
        }
        return ContainerImageCheck::TooLarge;
    }

    const QByteArray& text_;
    QXmlStreamReader xml_;
    QXmlStreamWriter writer_;
    ImageTooLarge* refusal_;
    const std::atomic<bool>* cancel_;
    std::vector<Node> nodes_;
    QHash<QString, int> ids_;  // the first element of each id
    QSize largest_{0, 0};
};

// Whether every start tag of the text has at most MaxAttributes attributes,
// counted as the equals signs outside quoted values, in one pass over the
// text: an XML reader checks each attribute's name against all before it,
// so one element of 100,000 attributes costs minutes, in one call that no
// Cancel reaches. Comments, instructions, character data and declarations
// are stepped over; what this misreads only moves the count.
bool attributesWithinCap(const QByteArray& text, const std::atomic<bool>* cancel)
{
    // The pointer only moves forward, and each branch leaves it past what it has consumed, so the
    // cost stays linear in the length of the text.
    const char* at = text.constData();
    const char* const end = at + text.size();
    auto skipPast = [&](const char* mark, size_t length) {
        // When the closing mark is missing, the scan goes to the end of the text and finishes.
        const char* found = static_cast<const char*>(memmem(at, size_t(end - at), mark, length));
        at = found ? found + length : end;
    };
    qint64 steps = 0;
    while (at < end) {
        const char* open = static_cast<const char*>(std::memchr(at, '<', size_t(end - at)));
        if (!open)
            return true;
        at = open + 1;
        // A cancel gives false just as too many attributes do, and write() turns both into
        // Unreadable.
        if (++steps % 4096 == 0 && cancel && cancel->load(std::memory_order_relaxed))
            return false;
        if (end - at >= 3 && std::memcmp(at, "!--", 3) == 0) {
            skipPast("-->", 3);
        } else if (end - at >= 8 && std::memcmp(at, "![CDATA[", 8) == 0) {
            skipPast("]]>", 3);
        } else if (at < end && *at == '?') {
            skipPast("?>", 2);
        } else if (at < end && *at == '!') {
            skipPast(">", 1);
        } else {
            // End tags come through here too and count nothing. A '>' or '=' inside quotes is part
            // of a value: the tag <a x="1=2" y=">"> counts two and ends at its last character.
            // Namespace declarations count as attributes.
            int attributes = 0;
            char quote = 0;
            for (; at < end; ++at) {
                const char c = *at;
                if (quote) {
                    if (c == quote)
                        quote = 0;
                } else if (c == '"' || c == '\'') {
                    quote = c;
                } else if (c == '=') {
                    // The count is raised before it is compared, so 1,000 attributes pass and the
                    // 1,001st refuses the text.
                    if (++attributes > DrawingCopy::MaxAttributes)
                        return false;
                } else if (c == '>') {
                    ++at;
                    break;
                }
            }
        }
    }
    return true;
}

}  // namespace

ContainerImageCheck::Verdict DrawingCopy::write(const QByteArray& text, QByteArray& out, ImageTooLarge* refusal,
                                                const std::atomic<bool>* cancel)
{
    // `text` must not be the same array as `out`, which is emptied before anything is read.
    out.clear();
    // Has to come before the reader sees the text, as its single call for an element cannot be
    // interrupted.
    if (!attributesWithinCap(text, cancel))
        return ContainerImageCheck::Unreadable;
    Reading reading(text, refusal, cancel);
    const Verdict verdict = reading.run(out);
    if (verdict != ContainerImageCheck::Sound)
        out.clear();
    return verdict;
}

bool DrawingCopy::inflate(const QByteArray& packed, qint64 most, QByteArray& out)
{
    out.clear();
    // Zeroed because zlib reads the allocator fields and the input fields in the call below; null
    // allocators select its own.
    z_stream z{};
    // Adding 16 to the window bits makes zlib accept a gzip header and trailer only, and check the
    // trailer's checksum.
    if (inflateInit2(&z, 16 + MAX_WBITS) != Z_OK)
        return false;
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.constData()));
    z.avail_in = uInt(packed.size());
    char chunk[65536];
    bool sound = false;
    for (;;) {
        z.next_out = reinterpret_cast<Bytef*>(chunk);
        z.avail_out = sizeof chunk;
        const int status = ::inflate(&z, Z_NO_FLUSH);
        const qint64 produced = qint64(sizeof chunk) - z.avail_out;
        // Tested before appending, so `out` never grows past `most`, however far the data would
        // expand. At most one chunk is produced beyond it.
        if (out.size() + produced > most)
            break;
        out.append(chunk, int(produced));
        if (status == Z_STREAM_END) {
            // Another member may follow, as the toolkit reads it.
            if (z.avail_in == 0) {
                sound = true;
                break;
            }
            // Resets the decoder but keeps the input position, so the next round starts on the
            // bytes after the finished member. If they are not a gzip header, inflate reports an
            // error and the result is false.
            if (inflateReset(&z) != Z_OK)
                break;
            continue;
        }
        // Input that ends inside a member arrives here too: with nothing left to read, inflate
        // returns Z_BUF_ERROR. Empty input fails the same way.
        if (status != Z_OK)
            break;
    }
    // Every way out of the loop passes here, which frees the decoder. After a false result `out`
    // may still hold the text inflated so far.
    inflateEnd(&z);
    return sound;
}
