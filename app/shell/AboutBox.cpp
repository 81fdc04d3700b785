#include "shell/AboutBox.h"

#include "product/AppIdentity.h"
#include "shell/DistributorCustomisation.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QShortcut>
#include <QStyle>
#include <QVBoxLayout>

#include <memory>

namespace {

QPointer<AboutBox>& box()
{
    static QPointer<AboutBox> pointer;
    return pointer;
}

constexpr int kLogoWidth = 200;
constexpr int kBoxWidth = 320;
constexpr int kTextWidth = 280;

QPixmap logoPicture()
{
    QPixmap logo = distributorLogo();
    if (logo.isNull())
        return QMessageBox::standardIcon(QMessageBox::Information);
    if (logo.width() > kLogoWidth)
        logo = logo.scaledToWidth(kLogoWidth, Qt::FastTransformation);
    return logo;
}

}  // namespace

QString AboutBox::breakableRevision(const QString& revision)
{
    QString shown;
    for (int at = 0; at < revision.size(); at += 8) {
        if (at > 0)
            shown += QChar(0x200B);
        shown += revision.mid(at, 8);
    }
    return shown;
}

AboutBox::AboutBox(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("aboutBox"));
    auto* layout = new QVBoxLayout(this);

    auto* picture = new QLabel(this);
    picture->setObjectName(QStringLiteral("aboutPicture"));
    picture->setPixmap(logoPicture());
    layout->addWidget(picture, 0, Qt::AlignHCenter);

    QString html = QStringLiteral("<center><p><font size=\"+1\"><b>%1</b></font></p>").arg(productNameNonBreaking());
    const QString aboutText = distributorAboutText();
    if (!aboutText.isEmpty())
        html += QStringLiteral("<p><font size=\"+1\"><b>%1</b></font></p>").arg(aboutText);
    // The revision is one word wider than the text column in most fonts:
    // it gets a smaller font and a break opportunity every 8 characters, so
    // that it wraps instead of being cut at the box's border. One in its
    // middle was not always taken: the line breaker reads some mixes of
    // digits and letters as one number.
    html += QStringLiteral("<p>%1 %2 <small>(%3)</small></p></center>")
                .arg(QCoreApplication::translate("OvApp", "Version", "[all]Appears in the About box"),
                     productVersion(), AboutBox::breakableRevision(sourceRevision()));
    auto* text = new QLabel(html, this);
    text->setObjectName(QStringLiteral("aboutText"));
    text->setWordWrap(true);
    text->setMaximumWidth(kTextWidth);
    text->setAlignment(Qt::AlignHCenter);
    layout->addWidget(text, 0, Qt::AlignHCenter);

    layout->addStretch(1);
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    layout->addWidget(ok, 1, Qt::AlignHCenter);
    connect(ok, &QPushButton::clicked, this, &QDialog::close);
    auto* close = new QShortcut(QKeySequence::Close, this);
    connect(close, &QShortcut::activated, this, &QDialog::close);

    // A fixed width; the height follows the contents (a fixed-size layout
    // would shrink the box below its width).
    setMinimumSize(kBoxWidth, 0);
    setMaximumSize(kBoxWidth, 1024);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    adjustSize();
    setSizeGripEnabled(false);
}

AboutBox* AboutBox::showModeless(QWidget* parent)
{
    if (!box())
        box() = new AboutBox(parent);
    box()->show();
    box()->raise();
    box()->activateWindow();
    return box();
}

void AboutBox::runStandalone()
{
    std::unique_ptr<QApplication> application;
    static int argc = 1;
    static char name[] = "orvane3";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance())
        application = std::make_unique<QApplication>(argc, argv);
    box() = new AboutBox(nullptr);
    box()->setWindowFlags(box()->windowFlags() | Qt::CustomizeWindowHint | Qt::WindowCloseButtonHint);
    box()->exec();
    delete box();
    box() = nullptr;
}

AboutBox* AboutBox::current()
{
    return box();
}

void AboutBox::destroyCurrent()
{
    delete box();
    box() = nullptr;
}
