// Choosing each election type, and the single-member tally up to type 4, on
// the shipped source tables.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "app/quorix_dlg.h"
#include "app/tally_command.h"
#include "drivers/scripted_window.h"
#include "tally/single_member.h"
#include "ui/controls.h"

namespace {

using namespace quorix;

struct Loaded
{
    ScriptedWindow win;
    std::unique_ptr<CQuorixDlg> dlg = std::make_unique<CQuorixDlg>(win);
    bool ok = false;

    // The folder must be set before OnInitDialog, which does the loading. Any non-zero result
    // leaves ok false, and the benchmarks then skip instead of timing an election without its
    // tables.
    Loaded()
    {
        dlg->working_folder = std::string(QUORIX_SOURCE_DIR) + "/data/tables/";
        ok = dlg->OnInitDialog() == 0;
    }

    void select(int id, int index)
    {
        // An entry must exist before it can be selected, so the list is refilled with placeholder
        // texts up to the index: for index 4 it gets "0" to "4" and the last one is selected.
        win.list_clear(id);
        for (int i = 0; i <= index; ++i)
            win.list_append(id, std::to_string(i));
        win.list_select(id, index);
    }

    // Button 1007 with M1, M2 and the two parameter fields.
    void press(int m1, int m2, const char* yr, const char* param)
    {
        select(ctl::Menu1, m1);
        select(ctl::Menu2, m2);
        select(ctl::Prefecture, 0);
        win.set_text(ctl::YrField, yr);
        win.set_text(ctl::Param, param);
        dlg->on_command();
        // Boxes collect in the window until cleared. Without this they would pile up over the
        // iterations.
        win.clear_boxes();
    }
};

void BM_ChooseElectionType(benchmark::State& state)
{
    Loaded loaded;
    if (!loaded.ok) {
        state.SkipWithError("the shipped source tables could not be loaded");
        return;
    }
    const int e = static_cast<int>(state.range(0));
    const char* cv = e == 2 ? "-1" : "1";
    for (auto _ : state) {
        loaded.press(0, e, "2.5", cv);
        benchmark::DoNotOptimize(loaded.dlg->ed.candidate_list.data());
    }
}
BENCHMARK(BM_ChooseElectionType)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

void BM_TallyType4(benchmark::State& state)
{
    Loaded loaded;
    if (!loaded.ok) {
        state.SkipWithError("the shipped source tables could not be loaded");
        return;
    }
    // The tally needs a chosen election type, so type 0 is chosen once, outside the timed loop.
    loaded.press(0, 0, "2.5", "");
    for (auto _ : state) {
        loaded.press(1, 4, "", "");
        benchmark::DoNotOptimize(loaded.dlg->ed.party_stats[0].elected[4]);
    }
}
BENCHMARK(BM_TallyType4)->Unit(benchmark::kMicrosecond);

void BM_ChooseType0AndTallyType4(benchmark::State& state)
{
    Loaded loaded;
    if (!loaded.ok) {
        state.SkipWithError("the shipped source tables could not be loaded");
        return;
    }
    for (auto _ : state) {
        // Here the choice is inside the loop, so each iteration times it together with the tally
        // and starts from a freshly chosen type 0.
        loaded.press(0, 0, "2.5", "");
        loaded.press(1, 4, "", "");
        benchmark::DoNotOptimize(loaded.dlg->ed.party_stats[0].elected[4]);
    }
}
BENCHMARK(BM_ChooseType0AndTallyType4)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
