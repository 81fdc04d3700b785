// Whether a TIFF holds the values its first directory points to. The
// directory comes first in many files, its larger values (the colour map,
// the strip tables, the bits of each sample) after the pixels: a file cut
// short keeps its directory and loses them, and a decoder that skips a
// value it cannot read (libtiff does, with a warning) decodes the rest
// wrongly, a palette image as grey. Any thread.
#ifndef ORVANE_TIFFTAGCHECK_H
#define ORVANE_TIFFTAGCHECK_H

#include <QByteArray>

class TiffTagCheck {
public:
    // True when the bytes are a TIFF or BigTIFF whose first directory, and
    // every value it places outside itself, lie within the bytes, and whose
    // colour map (for a palette image) holds a colour for every value.
    static bool valuesInFile(const QByteArray& bytes);
};

#endif
