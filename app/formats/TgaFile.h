// TGA files for the toolkit's TGA reader. The format has no signature, so
// a TGA is known by its name and a header a TGA could have; and the reader
// takes only uncompressed true-colour files carrying the version 2 footer,
// and skips the ID field and a colour map twice (its pixels then start that
// many bytes late). A file is therefore handed to it rewritten: the same
// header without ID field or colour map, exactly the pixels the header
// declares, and the footer. A file without all of its pixels is refused,
// not filled: the footer, and the extension area and developer directory it
// places, are not pixels. Any thread.
#ifndef ORVANE_TGAFILE_H
#define ORVANE_TGAFILE_H

#include "formats/ContainerImageCheck.h"

#include <QByteArray>

struct ImageTooLarge;

class TgaFile {
public:
    // Whether the bytes start with a header a TGA file could have: a colour
    // map flag of 0 or 1, a known image type, a pixel depth of 8, 15, 16, 24
    // or 32 bits and a size above 0.
    static bool looksLikeTga(const QByteArray& bytes);

    // The bytes the toolkit's reader decodes right into `out`, when the file
    // is an uncompressed true-colour TGA of 16, 24 or 32 bits that holds all
    // of its pixels and passes the size rules (ContainerImageCheck::checkSize).
    static ContainerImageCheck::Verdict prepare(const QByteArray& bytes, QByteArray& out,
                                                ImageTooLarge* refusal = nullptr);

    static constexpr int HeaderSize = 18;
};

#endif
