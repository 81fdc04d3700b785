// A fixture for opening image files written in the test: the files go to a
// temporary folder, and the boxes the loader shows are caught as texts.
#ifndef ORVANE_TESTS_IMAGEFILEFIXTURE_H
#define ORVANE_TESTS_IMAGEFILEFIXTURE_H

#include "dialogs/OvDialogs.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include <sys/resource.h>

class ImageFileFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        OvDialogs::setWarningHook([this](const QString&, const QString& text) { warnings_.append(text); });
        OvDialogs::setInternalErrorHook([this](const QString& c, const QString& e) { errors_.append(c + "|" + e); });
    }
    void TearDown() override
    {
        OvDialogs::setWarningHook({});
        OvDialogs::setInternalErrorHook({});
    }
    // The bytes as a file of that name in the folder; its path.
    QString write(const char* name, const QByteArray& bytes)
    {
        const QString path = dir_.filePath(QString::fromLatin1(name));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }

    // The process's peak resident memory so far, in bytes: a refusal made
    // before the pixels are allocated leaves it where it was.
    static qint64 peakResident()
    {
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        return qint64(usage.ru_maxrss) * 1024;
    }
    static constexpr qint64 kMegabyte = 1024 * 1024;

    QTemporaryDir dir_;
    QStringList warnings_;  // the warning boxes' texts
    QStringList errors_;    // internal errors, "context|error"
};

#endif
