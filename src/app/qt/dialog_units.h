// Dialog units: the dialogs are laid out in units of the dialog font, a
// quarter of its average character width across and an eighth of its height
// down, so the layout grows with the font as a dialog template does.
#pragma once

#include <QFont>
#include <QRect>

namespace quorix::qt {

class DialogUnits
{
public:
    explicit DialogUnits(const QFont& font);
    DialogUnits(int base_x, int base_y) : base_x_(base_x), base_y_(base_y) {}

    int base_x() const { return base_x_; }
    int base_y() const { return base_y_; }
    int x(int units) const { return scale(units, base_x_, 4); }
    int y(int units) const { return scale(units, base_y_, 8); }
    QRect rect(int left, int top, int width, int height) const
    {
        return QRect(x(left), y(top), x(width), y(height));
    }

private:
    // a * b / c, rounded to the nearest integer.
    static int scale(int a, int b, int c);
    int base_x_ = 8;
    int base_y_ = 16;
};

} // namespace quorix::qt
