// A drawing (SVG) as the toolkit's drawing parser gets it: written anew from
// our own strict reading, never the file's bytes. That parser reads on past
// an XML error, takes an undeclared prefix's "xlink:href" as a path to open,
// and inflates every gzip member; a check that reads the file any other way
// guards nothing. So our reader takes the whole drawing or refuses it: an XML
// error (an undeclared prefix included), an entity it cannot resolve, an
// element of the drawing's namespace it does not know, a reference to
// anything but an element of the drawing or an inline picture, an element
// of more than MaxAttributes attributes. Elements and attributes of other
// namespaces (an editor's notes), comments and instructions are left out of
// the copy, as are elements the toolkit could only fill from outside
// (scripts, foreign objects, patterns, markers).
//
// Each inline picture (PNG or JPEG) passes the checks of a file of its own
// and is written back from the bytes it decoded to, and the pictures
// together, each counted again for every use element that draws it, pass the
// memory rule (ImageMemoryBudget): the toolkit decodes and draws every one.
// Any thread.
#ifndef ORVANE_DRAWINGCOPY_H
#define ORVANE_DRAWINGCOPY_H

#include "formats/ContainerImageCheck.h"

#include <QByteArray>

#include <atomic>

struct ImageTooLarge;

class DrawingCopy {
public:
    // Reads the drawing `text` and, when Sound, writes the copy the toolkit
    // parses into `out`. TooLarge fills `refusal` (when given) with the
    // largest picture's size and the memory all of them need. Once `cancel`
    // is set the reading stops as Unreadable.
    static ContainerImageCheck::Verdict write(const QByteArray& text, QByteArray& out, ImageTooLarge* refusal,
                                              const std::atomic<bool>* cancel);

    // The gzip members of a compressed drawing inflated one after another
    // into `out`, at most `most` bytes; false when a member is damaged, bytes
    // follow that are no member, or the text is longer.
    static bool inflate(const QByteArray& packed, qint64 most, QByteArray& out);

    // The most attributes one element may have: an editor writes a few
    // dozen, and an XML reader's work grows with their square.
    static constexpr int MaxAttributes = 1000;
};

#endif
