// The about box: the icon, the program's name and version, and "OK".
#pragma once

#include <QDialog>
#include <QIcon>

class QLabel;
class QPushButton;

namespace quorix::qt {

class CAboutDlg : public QDialog
{
    Q_OBJECT
public:
    explicit CAboutDlg(QWidget* parent = nullptr);

    QLabel* text_label() const { return text_; }
    QPushButton* ok_button() const { return ok_; }

private:
    QLabel* text_ = nullptr;
    QPushButton* ok_ = nullptr;
};

// The window icon (all sizes of the application icon).
QIcon application_icon();

} // namespace quorix::qt
