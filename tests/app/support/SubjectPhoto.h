// The shell tests' photo: the left half a warm textured subject, the right
// half a flat blue background, so a Keep stroke on the left and a Drop
// stroke on the right give a cut-out with a known edge.
#ifndef ORVANE_SUBJECT_PHOTO_H
#define ORVANE_SUBJECT_PHOTO_H

#include <QImage>

constexpr int kSubjectPhotoWidth = 96;
constexpr int kSubjectPhotoHeight = 64;

inline QImage subjectPhoto()
{
    QImage image(kSubjectPhotoWidth, kSubjectPhotoHeight, QImage::Format_RGB32);
    for (int y = 0; y < kSubjectPhotoHeight; ++y)
        for (int x = 0; x < kSubjectPhotoWidth; ++x)
            image.setPixel(x, y,
                           x < kSubjectPhotoWidth / 2 ? qRgb(220 - (x * 3 + y) % 17, 120 + (x + y * 5) % 13, 40)
                                                      : qRgb(30, 60, 200));
    return image;
}

#endif
