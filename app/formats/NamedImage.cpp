/*
 * An image that remembers its address and takes its file name from it.
 */
#include "formats/NamedImage.h"

#include <QFileInfo>

NamedImage::NamedImage(const QImage& image, const QUrl& url) : QImage(image), url_(url)
{
}

QString NamedImage::name() const
{
    if (url_.isEmpty())
        return QString();
    return QFileInfo(url_.path(QUrl::FullyDecoded)).fileName();
}
