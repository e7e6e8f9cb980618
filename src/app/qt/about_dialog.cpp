/*
 * Builds the about box and supplies the application icon from the embedded resources. The font is
 * settled first, because the dialog units, and through them the window's size and the place of
 * each control, are computed from it.
 */
#include "app/qt/about_dialog.h"

#include <QIcon>
#include <QLabel>
#include <QPushButton>

#include "app/qt/dialog_units.h"
#include "app/qt/fonts.h"

// Resources of a static library must be registered by hand.
static void register_quorix_resources()
{
    // The macro has to be used outside any namespace, so this function stands at global scope.
    Q_INIT_RESOURCE(quorix);
}

namespace quorix::qt {

QIcon application_icon()
{
    // A static initialiser runs once, so the resources are registered before the first icon is
    // built and not again.
    static const bool registered = (register_quorix_resources(), true);
    (void)registered;
    QIcon icon;
    for (int size : {16, 32, 48, 256})
        icon.addFile(QStringLiteral(":/quorix/quorix-%1.png").arg(size), QSize(size, size));
    return icon;
}

CAboutDlg::CAboutDlg(QWidget* parent) : QDialog(parent)
{
    QFont font = japanese_font(9);
    const QStringList families = families_for_face(QStringLiteral("MS UI Gothic"));
    if (!families.isEmpty()) {
        font.setFamily(families.first());
        font.setFamilies(families);
    }
    setFont(font);
    const DialogUnits du(font);

    setWindowTitle(QStringLiteral("バージョン情報 Quorix"));
    setWindowIcon(application_icon());
    setFixedSize(du.x(170), du.y(62));

    auto* icon = new QLabel(this);
    icon->setObjectName(QStringLiteral("icon"));
    icon->setPixmap(application_icon().pixmap(32, 32));
    // The icon keeps its own size, as an icon control does.
    QRect icon_rect = du.rect(14, 14, 21, 20);
    // Takes the larger value in each direction: base units of 6 by 12 give 32 by 30, raised to 32
    // by 32, while 8 by 16 give 42 by 40, left as is.
    icon_rect.setSize(icon_rect.size().expandedTo(QSize(32, 32)));
    icon->setGeometry(icon_rect);
    icon->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    text_ = new QLabel(QStringLiteral("Quorix, Version 1.0"), this);
    text_->setGeometry(du.rect(42, 14, 114, 8));
    text_->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    ok_ = new QPushButton(QStringLiteral("OK"), this);
    ok_->setGeometry(du.rect(113, 41, 50, 14));
    ok_->setDefault(true);
    connect(ok_, &QPushButton::clicked, this, &QDialog::accept);
}

} // namespace quorix::qt
