// A window showing the seat chart of the last tally or allocation run, with a
// button that saves it as SVG or PNG.
#pragma once

#include <QDialog>

#include "reports/seat_summary.h"

QT_BEGIN_NAMESPACE
class QChartView;
class QLabel;
QT_END_NAMESPACE

namespace quorix {
struct ElectionData;
}

namespace quorix::charts {

class SeatChartDialog : public QDialog
{
    Q_OBJECT

public:
    // Shows the seats of `seats`; with no slot held it shows a note instead.
    explicit SeatChartDialog(const SeatSummary& seats, QWidget* parent = nullptr);

    // The seats of the last run on the working election (see last_filled_slot).
    static SeatSummary last_run(const ElectionData& ed);
    // Shown instead of a chart while no tally or allocation has run.
    static const QString kNoResults;

    // The folder the save dialog opens in ("" for the current folder): the
    // report folder once one has been chosen.
    void set_save_folder(const QString& folder) { save_folder_ = folder; }
    // The file name the save dialog proposes.
    QString proposed_save_path() const;

    const SeatSummary& seats() const { return seats_; }
    QChartView* chart_view() const { return view_; }

    // Draws the chart into a file (SVG or PNG by its ending); false with
    // `error` set on failure.
    bool save_to(const QString& path, QString& error) const;

private:
    void save();

    SeatSummary seats_;
    QChartView* view_ = nullptr;
    QLabel* note_ = nullptr;
    QString save_folder_;
};

} // namespace quorix::charts
