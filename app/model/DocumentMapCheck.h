// Checks a document tree read from a project before any of it replaces the
// open document: the working resolution, the two images (valid, one size),
// the status image and every stroke bitmap at the working size, the option
// holders' maps, and each target's type and shape values (present where a
// shape needs them, of the right type, finite), and no more targets than a
// project may hold. Target types other than 0..3 are allowed: the document
// skips them when it is restored.
// Main thread only (it decodes the images).
#ifndef ORVANE_DOCUMENTMAPCHECK_H
#define ORVANE_DOCUMENTMAPCHECK_H

#include <QSize>
#include <QString>
#include <QVariant>

#include <memory>

class OvSourceImage;

class DocumentMapCheck {
public:
    // The images a check made from the tree.
    struct Images {
        std::unique_ptr<OvSourceImage> source;
        std::unique_ptr<OvSourceImage> blend;
    };
    // What is wrong with the tree, or an empty text when it is sound. With
    // readImages the images come from the tree, and a sound tree's go to
    // `images` when given (the document need not decode them again);
    // otherwise (the plug-in hand-over keeps its own) `keptImageSize` is
    // their full size.
    static QString problem(const QVariantMap& document, bool readImages, const QSize& keptImageSize = QSize(),
                           Images* images = nullptr);

    // The most patches and forced edges a project may hold, and so the most
    // the tools let a document have (GmModel::mayAddTarget): every project
    // the program writes opens again. The engine sets each target up again
    // after loading, so a file of thousands keeps it busy for a while (the
    // load shows that as its busy state, with Cancel); patches are drawn by
    // hand, and no real document comes near this.
    static constexpr int MaxTargets = 2000;

    // The patches and forced edges a tree lists (0 without a list): a
    // document of more than MaxTargets is not saved, and a file of more is
    // refused naming the bound.
    static int targetCount(const QVariantMap& document);

    // The working image's size for a full size and factor: ceil(w / f) × ceil(h / f).
    static QSize workingSize(const QSize& full, int factor);

private:
    static QString targetProblem(const QVariant& entry, const QSize& working);
    static QString patchPartProblem(const QVariantMap& target);
};

#endif
