// An image with the address it came from (empty for image data that came
// with a drop itself). A value type, copied through direct connections only.
#ifndef ORVANE_NAMEDIMAGE_H
#define ORVANE_NAMEDIMAGE_H

#include <QImage>
#include <QString>
#include <QUrl>

class NamedImage : public QImage {
public:
    NamedImage() = default;
    NamedImage(const QImage& image, const QUrl& url);
    NamedImage(const NamedImage& other) = default;
    NamedImage& operator=(const NamedImage& other) = default;
    ~NamedImage() override = default;

    const QUrl& url() const { return url_; }

    // The file-name part of the address's decoded path; empty without one.
    virtual QString name() const;

private:
    QUrl url_;
};

#endif
