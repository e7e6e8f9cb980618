// Method 5 (which runs all six allocation methods) on the shipped tables, for
// election types 1 and 2 with their default parameters and fast mode on.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include "alloc/methods.h"
#include "app/quorix_dlg.h"
#include "drivers/scripted_window.h"
#include "ui/controls.h"

namespace {

using namespace quorix;

struct Prepared
{
    ScriptedWindow win;
    std::unique_ptr<CQuorixDlg> dlg = std::make_unique<CQuorixDlg>(win);
};

void choose(Prepared& p, int menu1, int menu2)
{
    p.win.user_select(ctl::Menu1, menu1);
    p.dlg->on_menu1_changed();
    p.win.user_select(ctl::Menu2, menu2);
    p.dlg->on_menu2_changed();
}

// Loads the shipped tables and chooses election type ty; nullptr with a
// reason when that is not possible.
std::unique_ptr<Prepared> prepare(int ty, std::string& why)
{
    const std::string dir = std::string(QUORIX_SOURCE_DIR) + "/data/tables/";
    if (!std::filesystem::exists(dir + "SDC-1.csv")) {
        why = "shipped tables not built";
        return nullptr;
    }
    auto p = std::make_unique<Prepared>();
    p->dlg->working_folder = dir;
    if (p->dlg->OnInitDialog() != 0) {
        why = "start-up load failed";
        return nullptr;
    }
    choose(*p, 0, ty);
    p->win.user_type(ctl::YrField, ty == 1 ? "2.5" : "0");
    p->win.user_type(ctl::Param, ty == 1 ? "1" : "-1");
    p->dlg->on_command();
    if (p->dlg->ed.TY != ty || p->dlg->ed.candidate_list.empty()) {
        why = "election set-up not available";
        return nullptr;
    }
    choose(*p, 1, 5);
    p->win.set_checked(ctl::FastMode, true);
    p->dlg->on_fast_mode_clicked();
    p->win.user_type(ctl::Param, "50");
    return p;
}

void BM_Method5(benchmark::State& state)
{
    const int ty = static_cast<int>(state.range(0));
    std::string why;
    std::unique_ptr<Prepared> p = prepare(ty, why);
    if (!p) {
        state.SkipWithError(why.c_str());
        return;
    }
    for (auto _ : state) {
        // The tally command reads Fdn, derives the initial seats and runs method 5.
        p->dlg->on_command();
        p->win.clear_boxes();
        benchmark::DoNotOptimize(p->dlg->ed.candidate_list.data());
    }
    state.counters["seats"] = p->dlg->ed.total_seats[ty];
    state.counters["candidates"] = static_cast<double>(p->dlg->ed.candidate_list.size());
}
BENCHMARK(BM_Method5)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
