// The 予測 view's slider on the shipped 2026 single-member election, type 0
// after tally 0 with its House: one move of a party's poll slider, i.e. the
// poll checked, the election run on the projected votes with its House, the
// boxes, the majority lines, the seat chart and the parliament chart
// updated, the layouts this asks for done (as the event loop does them
// before it paints) and both charts painted. Headless (offscreen platform
// unless QT_QPA_PLATFORM says otherwise).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QSlider>
#include <QtCharts/QChartView>

#include <clocale>
#include <cstdlib>
#include <string>

#include "app/loaded_election.h"
#include "app/qt/fonts.h"
#include "app/qt/poll_dialog.h"
#include "charts/hemicycle.h"
#include "data/log_sink.h"

namespace {

using namespace quorix;

void BM_PollSliderRedraw(benchmark::State& state)
{
    NullLog log;
    const ElectionLoad load =
        load_election_for_runs(std::string(QUORIX_SOURCE_DIR) + "/data/", "", 2026, 0, log);
    if (load.outcome != ElectionLoad::Outcome::Loaded) {
        state.SkipWithError("the shipped 2026 election could not be loaded");
        return;
    }
    qt::PollDialog dialog(*load.election.data, load.election.tier);
    dialog.set_model(static_cast<SwingModel>(state.range(0)));
    dialog.show();
    QApplication::processEvents();
    // 自民's slider walks from 25 to 35 points and back, a tenth of a point a move.
    QSlider* slider = dialog.district_slider(0);
    int position = 3000;
    int step = 10;
    for (auto _ : state) {
        position += step;
        if (position >= 3500 || position <= 2500)
            step = -step;
        slider->setValue(position);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        dialog.seat_view()->viewport()->repaint();
        dialog.hemicycle()->repaint();
        benchmark::DoNotOptimize(dialog.house().ruling_total);
    }
    state.counters["ruling_house"] = dialog.house().ruling_total;
}
// 0 uniform, 1 proportional, 2 transition.
BENCHMARK(BM_PollSliderRedraw)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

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
