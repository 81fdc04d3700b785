#include "shell/OvAppStandAlone.h"

#include "model/DocumentHooks.h"
#include "model/GmModel.h"
#include "model/OvSourceImage.h"
#include "files/LocalFileNames.h"

#include <QFile>

#include <exception>

OvAppStandAlone::OvAppStandAlone(int startMode)
    : OvApp(startMode), exceptionsAtStart_(std::uncaught_exceptions())
{
    DocumentHooks::setStartMode(startMode);
}

OvAppStandAlone::~OvAppStandAlone()
{
    // A run that ends by an exception may hold a half-made cut-out: the
    // layer stays as the plug-in gave it.
    if (std::uncaught_exceptions() > exceptionsAtStart_)
        setHandOffStatus(HandOffCancelled);
    writeResultBack();
    // The document's images and highlight threads read the hand-over's
    // pixels, which go with this object's members.
    releaseDocument();
}

void OvAppStandAlone::writeHandOverResult()
{
    writeResultBack();
}

bool OvAppStandAlone::writeResultBack()
{
    if (!resultWritten_) {
        resultWritten_ = true;
        writeSucceeded_ = handOver_.writeResultBack(handOffStatus());
    }
    return writeSucceeded_;
}

void OvAppStandAlone::init(int& argc, char** argv)
{
    // Taken before the toolkit removes the options it knows from argv.
    LocalFileNames::keepUndecodableBytes();
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QFile::decodeName(argv[i]));
    OvApp::init(argc, argv);
    if (startMode() != StartNormal)
        readHandOver(arguments);
    createMainWindow();
    GmModel* model = GmModel::exists() ? GmModel::instance() : nullptr;
    if (model && source_ && model->sourceImage() == source_) {
        ownedSource_.release();
        ownedBlend_.release();
    }
}

void OvAppStandAlone::readHandOver(const QStringList& arguments)
{
    try {
        if (startMode() == StartPluginMapped)
            handOver_.readMapped(arguments);
        else
            handOver_.readControlFile(arguments.value(2));
    } catch (const std::exception& e) {
        appLog() << "Plug-in hand-over refused: " << e.what();
        appLogEndl();
        throw;
    }
    ownedSource_.reset(handOver_.takeSourceImage());
    ownedBlend_.reset(handOver_.takeBlendImage());
    source_ = ownedSource_.get();
    blend_ = ownedBlend_.get();
}
