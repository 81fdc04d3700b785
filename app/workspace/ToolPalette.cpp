/*
 * Builds a dock whose frame stacks an optional header button, a grid of tool buttons and a
 * stretch. The add methods create or take a widget and hand it to place(), which alone moves the
 * cell cursor nextRow_ / nextColumn_, so the order of the calls is the order on screen. Show and
 * close events, docking and hiding by Tab write to placement_. saveState() and restoreState()
 * carry position, wish and floating flag to and from a byte record.
 */
#include "workspace/ToolPalette.h"

#include "workspace/ToolPaletteButton.h"

#include <QAbstractButton>
#include <QAction>
#include <QDataStream>
#include <QDesktopServices>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QIcon>
#include <QLayout>
#include <QMainWindow>
#include <QStyle>
#include <QUrl>
#include <QVBoxLayout>

ToolPalette::ToolPalette(QMainWindow* mainWindow, QWidget* actionHost, const QString& shortcutText)
    : QDockWidget(tr("Tools"), mainWindow)
{
    // Read once here: buttons added later use the icon size the main window had at construction,
    // so this must come before any add call.
    if (mainWindow)
        iconSize_ = mainWindow->iconSize();
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable |
                QDockWidget::DockWidgetFloatable);
    setAllowedAreas(Qt::LeftDockWidgetArea);
    if (mainWindow)
        mainWindow->addDockWidget(Qt::LeftDockWidgetArea, this);
    else
        setFloating(true);
    QAction* toggle = toggleViewAction();
    toggle->setText(tr("Tools"));
    if (actionHost) {
        if (!shortcutText.isEmpty())
            toggle->setShortcut(QKeySequence(shortcutText));
        actionHost->addAction(toggle);
    }
    auto* frame = new QFrame;
    // The dock takes ownership of the frame, and with it of both layouts and of each widget placed
    // in the grid later.
    setWidget(frame);
    frameLayout_ = new QVBoxLayout(frame);
    frameLayout_->setContentsMargins(0, 0, 0, 0);
    frameLayout_->setSpacing(0);
    grid_ = new QGridLayout;
    grid_->setContentsMargins(0, 0, 0, 0);
    frameLayout_->addLayout(grid_);
    // The stretch takes the spare height of a tall dock, so the grid rows keep their natural
    // height at the top.
    frameLayout_->addStretch(1);
    // This is the dock's own layout around title bar and frame, not the frame's layout set up
    // above.
    if (layout()) {
        layout()->setContentsMargins(0, 0, 0, 0);
        layout()->setSpacing(0);
    }
    connect(this, &QDockWidget::topLevelChanged, this, &ToolPalette::slotTopLevelChanged);
    // QMainWindow's own saveState() and restoreState() recognise a dock by its object name. It is
    // therefore not translated, and changing it would detach the dock from layouts already stored.
    setObjectName(QStringLiteral("DockWidget: Tools"));
}

// Puts the widget at the cursor and moves the cursor past it. With two columns, a one-column
// widget at row 1, column 0 leaves the cursor at column 1; the next one fills the row and sends
// the cursor to row 2, column 0.
void ToolPalette::place(QWidget* widget, int rowSpan, int columnSpan, Qt::Alignment alignment)
{
    if (!widget || columnSpan <= 0)
        return;
    // A span of 2 at column 1 gives 1 + 2 = 3 > 2, so the widget goes to the row below and the
    // cell at column 1 stays empty.
    if (nextColumn_ + columnSpan > columns_) {
        qWarning("Tool Palette: Misaligned widget add");
        nextColumn_ = 0;
        ++nextRow_;
    }
    grid_->addWidget(widget, nextRow_, nextColumn_, rowSpan, columnSpan, alignment);
    nextColumn_ += columnSpan;
    // The row is full. A widget of two rows and two columns placed at row 1 moves the cursor to
    // row 3, so the next widget does not overlap it.
    if (nextColumn_ > columns_ - 1) {
        nextRow_ += rowSpan;
        nextColumn_ = 0;
    }
}

ToolPaletteButton* ToolPalette::newButton(const QSize& iconSize)
{
    auto* button = new ToolPaletteButton;
    button->setAutoRaise(true);
    // Without a focus policy, a click on the palette leaves the keyboard focus with the widget
    // that had it.
    button->setFocusPolicy(Qt::NoFocus);
    button->setIconSize(iconSize);
    return button;
}

ToolPaletteButton* ToolPalette::addToolButton(QAction* action, int columnSpan, Qt::Alignment alignment)
{
    if (!action)
        return nullptr;
    // The icon grows with the span: with icons of 20 x 20, a span of 2 asks for 40 x 20.
    ToolPaletteButton* button = newButton(QSize(columnSpan * iconSize_.width(), iconSize_.height()));
    button->setDefaultAction(action);
    place(button, 1, columnSpan, alignment);
    return button;
}

ToolPaletteButton* ToolPalette::addToolGroupButton(const QList<QAction*>& actions)
{
    // Only the first two entries must be valid. Null entries further on are skipped in the loop,
    // so the button still ends up with at least two actions, which is what makes it paint its
    // triangle.
    if (actions.size() < 2 || !actions[0] || !actions[1])
        return nullptr;
    ToolPaletteButton* button = newButton(iconSize_);
    for (QAction* action : actions) {
        if (action)
            button->addAction(action);
    }
    // The first action of the list is the one shown until the user triggers another.
    button->setDefaultAction(actions[0]);
    // The button shows the action last used.
    connect(button, &QToolButton::triggered, button, &QToolButton::setDefaultAction);
    place(button, 1, 1, Qt::AlignCenter);
    return button;
}

ToolPaletteButton* ToolPalette::addToolButtonWithWidget(QAction* action, QAction* doubleClickAction)
{
    if (!action || !doubleClickAction)
        return nullptr;
    ToolPaletteButton* button = newButton(iconSize_);
    button->setDefaultAction(action);
    // The button holds this action only weakly and runs it on a quick second click; see
    // ToolPaletteButton::nextCheckState().
    button->setDoubleClickAction(doubleClickAction);
    place(button, 1, 1, Qt::AlignCenter);
    return button;
}

void ToolPalette::addSeparator()
{
    auto* line = new QFrame;
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    // The line spans the whole row, so it belongs after a full row. Added while the cursor is at
    // column 1, it would go through the misalignment branch of place(), with its warning and an
    // empty cell.
    place(line, 1, columns_, Qt::AlignCenter);
}

void ToolPalette::addWidget(QWidget* widget, int rowSpan, int columnSpan, Qt::Alignment alignment)
{
    place(widget, rowSpan, columnSpan, alignment);
}

void ToolPalette::setHeaderLink(const QString& normalPixmapFile, const QString& activePixmapFile,
                                const QString& toolTip, const QString& link)
{
    headerLink_ = link;
    const QPixmap normal(normalPixmapFile);
    QIcon icon;
    icon.addPixmap(normal, QIcon::Normal, QIcon::Off);
    icon.addPixmap(QPixmap(activePixmapFile), QIcon::Active, QIcon::Off);
    auto* button = new ToolPaletteButton;
    button->setIcon(icon);
    // Icon size and minimum size both come from the normal pixmap, so the layout cannot squeeze
    // the picture below its natural size.
    button->setIconSize(normal.size());
    button->setMinimumSize(normal.size());
    button->setToolTip(toolTip);
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::NoFocus);
    connect(button, &QToolButton::clicked, this, &ToolPalette::invokeHeaderLink);
    // Index 0 puts the button above the grid, which the constructor has already added.
    frameLayout_->insertWidget(0, button, 0, Qt::AlignHCenter);
}

void ToolPalette::invokeHeaderLink()
{
    // An empty link leaves the header as a plain picture: a click does nothing.
    if (!headerLink_.isEmpty())
        QDesktopServices::openUrl(QUrl(headerLink_));
}

// A translated title can be wider than the two icon columns: the palette
// widens so that its title bar shows the title whole.
void ToolPalette::fitTitle()
{
    if (!widget())
        return;
    // Adds up the title text, a margin on either side and the title bar's buttons. A title of 60
    // pixels, a margin of 4 and two buttons of 16 give 60 + 8 + 32 = 100.
    int needed = fontMetrics().horizontalAdvance(windowTitle()) +
                 2 * style()->pixelMetric(QStyle::PM_DockWidgetTitleMargin, nullptr, this);
    // The search stops at direct children, which are the dock's own title bar buttons. The tool
    // buttons sit deeper, inside the frame, and must not count.
    for (QAbstractButton* button : findChildren<QAbstractButton*>(QString(), Qt::FindDirectChildrenOnly)) {
        // Asks whether the button would show if the dock did, so the sum is also right while the
        // dock itself is hidden.
        if (button->isVisibleTo(this))
            needed += button->sizeHint().width();
    }
    widget()->setMinimumWidth(needed);
}

bool ToolPalette::event(QEvent* event)
{
    // A new font or style changes the measured text, margin and button widths, so the minimum is
    // computed again.
    if (event->type() == QEvent::Show || event->type() == QEvent::FontChange ||
        event->type() == QEvent::StyleChange)
        fitTitle();
    // Show and Close decide the wish to be visible. A Hide event changes nothing here, so merely
    // hiding the palette does not count as the user closing it.
    if (event->type() == QEvent::Show) {
        placement_.hiddenByTab = false;
        placement_.wantedVisible = true;
    } else if (event->type() == QEvent::Close) {
        placement_.hiddenByTab = false;
        placement_.wantedVisible = false;
    }
    return QDockWidget::event(event);
}

void ToolPalette::slotTopLevelChanged(bool topLevel)
{
    // While floating, the palette is pinned to the size its contents ask for; docked, the main
    // window sizes it.
    if (layout())
        layout()->setSizeConstraint(topLevel ? QLayout::SetFixedSize : QLayout::SetNoConstraint);
    // The fixed size of the floating palette would otherwise stay as its
    // maximum, and the docked palette would no longer fill its column.
    if (!topLevel)
        setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    if (!topLevel)
        placement_.floatingPos = pos();
}

// Hides the palette for the Tab key or brings it back. It returns only if it is still wanted, so a
// palette the user had closed before stays closed when Tab shows the panels again.
void ToolPalette::setHiddenByTab(bool hide)
{
    placement_.hiddenByTab = hide;
    if (hide && isVisibleTo(parentWidget())) {
        // Hiding by Tab keeps the wish to be visible.
        const bool wanted = placement_.wantedVisible;
        setVisible(false);
        placement_.wantedVisible = wanted;
    } else if (!hide && placement_.wantedVisible && !isVisibleTo(parentWidget())) {
        // The Show event that follows clears hiddenByTab and confirms wantedVisible.
        show();
    }
}

QByteArray ToolPalette::saveState()
{
    // Moves of the floating palette are not tracked in event(), so the position is fetched at the
    // moment of saving.
    if (isFloating())
        placement_.floatingPos = pos();
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    // Fixes the encoding whatever Qt the program runs with. restoreState() must set the same
    // version.
    out.setVersion(7);
    // Two 32-bit integers and two one-byte flags make 4 + 4 + 1 + 1 = 10 bytes. restoreState()
    // reads them in this order, so both must change together.
    out << qint32(placement_.floatingPos.x()) << qint32(placement_.floatingPos.y()) << placement_.wantedVisible
        << placement_.floating;
    return bytes;
}

// Takes over a stored record completely or not at all: the values go to locals first and reach
// placement_ only after the whole read has succeeded.
void ToolPalette::restoreState(const QByteArray& bytes)
{
    if (bytes.size() < 4)
        return;
    QDataStream in(bytes);
    in.setVersion(7);
    qint32 x = -1, y = -1;
    bool wanted = true, floating = false;
    in >> x >> y >> wanted >> floating;
    // A record cut to 8 bytes passes the size check, but the stream runs out at the first flag and
    // the placement stays as it was.
    if (in.status() != QDataStream::Ok)
        return;
    placement_.floatingPos = QPoint(x, y);
    placement_.wantedVisible = wanted;
    placement_.floating = floating;
    // (-1, -1) is the initial value of floatingPos and stands for no known position, so the
    // palette is not moved there.
    if (placement_.floatingPos != QPoint(-1, -1))
        move(placement_.floatingPos);
    if (wanted)
        show();
}
