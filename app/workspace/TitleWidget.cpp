/*
 * Lays out a title label that takes all the spare width beside a close button, and colours the bar
 * through its own palette. The button is connected to nothing here; the owner gets it from
 * closeButton().
 */
#include "workspace/TitleWidget.h"

#include "workspace/TitleButton.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QStyle>

const QColor& TitleWidget::background()
{
    static const QColor blue(0, 189, 242);
    return blue;
}

TitleWidget::TitleWidget(const QString& title, QWidget* parent) : QWidget(parent)
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    label_ = new QLabel(title, this);
    label_->setAlignment(Qt::AlignCenter);
    button_ = new TitleButton(this);
    button_->setIcon(style()->standardIcon(QStyle::SP_TitleBarCloseButton));
    layout->addWidget(label_, 1);
    layout->addWidget(button_, 0, Qt::AlignVCenter);

    QPalette colours = palette();
    colours.setColor(QPalette::Window, background());
    colours.setColor(QPalette::WindowText, Qt::white);
    setPalette(colours);
    // A child widget does not fill its background by default, so without this the blue would not
    // show.
    setAutoFillBackground(true);
    // An explicit hide() also keeps the bar hidden when its parent is shown.
    hide();
}

void TitleWidget::setTitle(const QString& title)
{
    label_->setText(title);
}

QString TitleWidget::title() const
{
    return label_->text();
}
