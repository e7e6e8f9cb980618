// One scenario of election type 1 in process, as a sweep runs it thousands of
// times: the conversion to multi-member districts (merge and consolidation,
// Yr 2.5, Cv 1) on the shipped 2014 tables, then all six allocation methods
// (method 5 runs the lower ones), with Fdn 50, no window and no logs.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "alloc/methods.h"
#include "app/quorix_dlg.h"
#include "app/tally_command.h"
#include "drivers/scripted_window.h"
#include "tally/multi_member.h"

namespace {

using namespace quorix;

void BM_Type1Scenario(benchmark::State& state)
{
    // The dialog only loads the shipped tables; the scenario runs on a copy
    // of its election.
    ScriptedWindow win;
    auto dlg = std::make_unique<CQuorixDlg>(win);
    dlg->working_folder = std::string(QUORIX_SOURCE_DIR) + "/data/tables/";
    if (dlg->OnInitDialog() != 0) {
        state.SkipWithError("the shipped source tables could not be loaded");
        return;
    }
    auto ed = std::make_unique<ElectionData>(dlg->ed);
    dlg.reset();

    const BordaParameters borda = derive_borda_parameters(2.5);
    NullLog log;
    MethodParams params;
    params.fast_mode = true;
    for (auto _ : state) {
        ed->Yr[1] = 2.5;
        ed->Cv[1] = 1;
        ed->borda_Y = borda.Y;
        ed->borda_r = borda.r;
        ed->TY = 1;
        convert_to_multi_member(*ed);
        params.initial_seats = compute_initial_seats(50, ed->total_seats[1]);
        party_then_district(*ed, params, log);
        benchmark::DoNotOptimize(ed->candidate_list.data());
    }
    state.counters["candidates"] = static_cast<double>(ed->candidate_list.size());
}
BENCHMARK(BM_Type1Scenario)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
