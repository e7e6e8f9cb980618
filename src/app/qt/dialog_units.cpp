#include "app/qt/dialog_units.h"

#include <QFontMetrics>

namespace quorix::qt {

DialogUnits::DialogUnits(const QFont& font)
{
    const QFontMetrics metrics(font);
    // The average width of the 52 Latin letters, rounded half up, as the
    // dialog manager measures it; the height is the font's cell height.
    const int letters =
        metrics.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    base_x_ = qMax(1, (letters / 26 + 1) / 2);
    base_y_ = qMax(1, metrics.height());
}

int DialogUnits::scale(int a, int b, int c)
{
    const long long product = static_cast<long long>(a) * b;
    return static_cast<int>(product >= 0 ? (product + c / 2) / c : (product - c / 2) / c);
}

} // namespace quorix::qt
