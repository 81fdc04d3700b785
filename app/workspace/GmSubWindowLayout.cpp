/*
 * Widens QVBoxLayout's size hint to a settable minimum; setting it discards the cached hint.
 */
#include "workspace/GmSubWindowLayout.h"

QSize GmSubWindowLayout::sizeHint() const
{
    QSize hint = QVBoxLayout::sizeHint();
    hint.setWidth(qMax(hint.width(), minimumWidthHint_));
    return hint;
}

void GmSubWindowLayout::setMinimumWidthHint(int width)
{
    minimumWidthHint_ = width;
    invalidate();
}
