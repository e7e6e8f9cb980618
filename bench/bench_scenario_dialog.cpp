// The scenario dialog's slider on the shipped 2014 tables, election type 1
// after method 5 (Yr 2.5, Cv 1, Fdn 50): one move of the slider, i.e. the
// election run again on the swung votes, the labels and the seat chart
// updated, the layouts this asks for done (as the event loop does them before
// it paints) and the chart painted. Headless (offscreen platform unless
// QT_QPA_PLATFORM says otherwise).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QSlider>
#include <QtCharts/QChartView>

#include <clocale>
#include <cstdlib>
#include <memory>
#include <string>

#include "app/qt/fonts.h"
#include "app/qt/scenario_dialog.h"
#include "drivers/dialog_script.h"

namespace {

using namespace quorix;

void BM_ScenarioSliderRedraw(benchmark::State& state)
{
    const std::string tables = std::string(QUORIX_SOURCE_DIR) + "/data/tables/";
    DialogScript script;
    std::string error;
    if (script.open(tables) != 0 || !script.choose_election_type(1, "2.5", "1", error) ||
        !script.run_tally(5, "50", error)) {
        state.SkipWithError("the shipped source tables could not be loaded and run");
        return;
    }
    qt::ScenarioDialog dialog(script.data());
    dialog.show();
    QApplication::processEvents();
    // The slider walks over its whole range and back, half a point a move.
    int position = 0;
    int step = 5;
    for (auto _ : state) {
        position += step;
        if (position >= qt::ScenarioDialog::kSliderLimit || position <= -qt::ScenarioDialog::kSliderLimit)
            step = -step;
        dialog.swing_slider()->setValue(position);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        dialog.seat_view()->viewport()->repaint();
        benchmark::DoNotOptimize(dialog.ruling_seats(0));
    }
    state.counters["seats_slot5"] = dialog.ruling_seats(5);
}
BENCHMARK(BM_ScenarioSliderRedraw)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication application(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    quorix::qt::install_application_font();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
