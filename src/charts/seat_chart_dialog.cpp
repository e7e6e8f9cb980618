/*
 * Shows one seat summary as a chart and, on request, draws the same summary into an image file.
 * The dialog keeps its own copy of the summary, so later tallies change neither the window nor
 * what is saved. The save button asks for a path, settles its ending and passes it to save_to,
 * whose error text is shown in a message box on failure.
 */
#include "charts/seat_chart_dialog.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>
#include <QtCharts/QChart>
#include <QtCharts/QChartView>

#include <memory>

#include "charts/file_chooser.h"
#include "charts/seat_chart.h"

namespace quorix::charts {

const QString SeatChartDialog::kNoResults =
    QStringLiteral("集計結果がありません：選挙タイプを指定して集計してください");

SeatChartDialog::SeatChartDialog(const SeatSummary& seats, QWidget* parent) : QDialog(parent), seats_(seats)
{
    setWindowTitle(QStringLiteral("議席グラフ"));
    auto* layout = new QVBoxLayout(this);
    if (seats_.slot_count > 0) {
        // The view takes ownership of the chart, so nothing here deletes it.
        view_ = new QChartView(make_seat_chart(seats_), this);
        view_->setRenderHint(QPainter::Antialiasing);
        view_->setMinimumSize(720, 420);
        layout->addWidget(view_, 1);
    } else {
        note_ = new QLabel(kNoResults, this);
        note_->setFont(chart_font(14));
        layout->addWidget(note_);
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    buttons->button(QDialogButtonBox::Close)->setText(QStringLiteral("閉じる"));
    // view_ stays null when there are no slots, and the dialog then offers only the close button.
    if (view_) {
        QPushButton* save_button =
            buttons->addButton(QStringLiteral("画像を保存..."), QDialogButtonBox::ActionRole);
        connect(save_button, &QPushButton::clicked, this, &SeatChartDialog::save);
    }
    // The Close button has the reject role, so pressing it emits rejected.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    resize(1100, 680);
}

SeatSummary SeatChartDialog::last_run(const ElectionData& ed)
{
    return collect_seats(ed, last_filled_slot(ed));
}

QString SeatChartDialog::proposed_save_path() const
{
    const QString name = QStringLiteral("seats.png");
    return save_folder_.isEmpty() ? name : QDir(save_folder_).filePath(name);
}

bool SeatChartDialog::save_to(const QString& path, QString& error) const
{
    // save_to is public and can be called without the button, so the empty case is checked again
    // here.
    if (seats_.slot_count <= 0) {
        error = QStringLiteral("no results to draw");
        return false;
    }
    // A chart of its own, at the size of the batch runner's files, so the
    // file does not depend on the window's size.
    std::unique_ptr<QChart> chart(make_seat_chart(seats_));
    return save_chart(chart.get(), path, kChartFileSize, error);
}

void SeatChartDialog::save()
{
    QString path = choose_save_file(this, QStringLiteral("議席グラフの保存"), proposed_save_path(),
                                    QStringLiteral("PNG (*.png);;SVG (*.svg)"));
    if (path.isEmpty())
        return;
    // The ending selects the format in save_chart: "a.SVG" is kept, while "a" becomes "a.png" and
    // "a.jpg" becomes "a.jpg.png".
    if (!path.endsWith(QLatin1String(".png"), Qt::CaseInsensitive) &&
        !path.endsWith(QLatin1String(".svg"), Qt::CaseInsensitive))
        path += QLatin1String(".png");
    QString error;
    if (!save_to(path, error))
        QMessageBox::warning(this, QStringLiteral("議席グラフ"), error);
}

} // namespace quorix::charts
