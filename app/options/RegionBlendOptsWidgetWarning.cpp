// RegionBlendOptsWidget: the warning shown when Complex Hair Blending is
// switched on.
#include "options/RegionBlendOptsWidget.h"

#include "workspace/WorkspaceHooks.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QMessageBox>
#include <QSettings>
#include <QVBoxLayout>

namespace {
RegionBlendOptsWidget::WarningHook& warningHook()
{
    static RegionBlendOptsWidget::WarningHook hook;
    return hook;
}
}

QString RegionBlendOptsWidget::speedWarningKey()
{
    // The translated name with its blanks: the key differs per language.
    return QStringLiteral("BlendingOptions/") + tr("Complex Hair Blending") + QStringLiteral("SpeedWarning");
}

void RegionBlendOptsWidget::setWarningHook(WarningHook hook)
{
    warningHook() = std::move(hook);
}

void RegionBlendOptsWidget::showSpeedWarning()
{
    QSettings settings;
    const QString key = speedWarningKey();
    if (!settings.value(key, true).toBool())
        return;
    QMessageBox box(WorkspaceHooks::mainWindow.data());
    box.setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
    box.setIcon(QMessageBox::Information);
    box.setWindowTitle(choicesTitle_);
    box.setText(tr("<p>%1 is much slower than the other types of blending.</p><p>We suggest working with the other "
                   "types first and only use %1 locally where the quality of the mask is poor.</p>")
                    .arg(choicesTitle_));
    auto* dontTell = new QCheckBox(tr("Don't tell me again."));
    auto* grid = qobject_cast<QGridLayout*>(box.layout());
    // The text's column: the toolkit puts a narrow spacer between the icon
    // and the text, and a check box there would push the text away.
    const int textAt = grid ? grid->indexOf(box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"))) : -1;
    if (textAt >= 0) {
        int row = 0, column = 0, rows = 0, columns = 0;
        grid->getItemPosition(textAt, &row, &column, &rows, &columns);
        // A row of its own below the text, 10 pixels down.
        auto* holder = new QWidget;
        auto* holderLayout = new QVBoxLayout(holder);
        holderLayout->setContentsMargins(0, 0, 0, 0);
        holderLayout->addSpacing(10);
        holderLayout->addWidget(dontTell);
        grid->addWidget(holder, row + rows, column, Qt::AlignLeft);
    } else {
        box.layout()->addWidget(dontTell);
    }
    box.setStandardButtons(QMessageBox::NoButton);
    box.addButton(QMessageBox::Ok);
    if (warningHook())
        warningHook()(box);
    else
        box.exec();
    settings.setValue(key, !dontTell->isChecked());
}
