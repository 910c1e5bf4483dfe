#pragma once
// The colours that carry meaning (state dots, the check mark, the warning, the internet globe) and the
// state dot itself, drawn the same way by every view that shows a service's state.
#include <QColor>
#include <QRectF>

#include "Shell/StatusDot.h"

class QPainter;

namespace StateColors {

QColor green();
QColor orange();
QColor yellow();
QColor red();
QColor grey();
QColor accent();

// The dot's colour; the dashed ring is grey at 85 %, the grey dot at 35 %.
QColor of(StatusDot::Look look);
// A 9-pixel dot centred in `column` (18 pixels wide where rows line up their leading symbols).
void paintDot(QPainter& painter, const QRectF& column, StatusDot::Look look);

}  // namespace StateColors
