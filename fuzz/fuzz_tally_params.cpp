// Fuzz target: the parameter texts of the tally command. The input chooses an
// election type and a tally type or allocation method (first byte) and gives
// the texts typed into the fields: the Borda rate (edit 1039) and the
// consolidation limit (edit 1030) for the election-type choice, then the
// initial share Fdn (edit 1030) for the tally, separated by line breaks. The
// menus are chosen as a user does, on the shipped tables.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "app/quorix_dlg.h"
#include "drivers/scripted_window.h"
#include "harness.h"
#include "ui/controls.h"

namespace {

using quorix::CQuorixDlg;
using quorix::ElectionData;
using quorix::ScriptedWindow;
namespace ctl = quorix::ctl;

struct Input
{
    int type = 0;   // election type 0..2
    int method = 0; // tally type (type 0) or allocation method
    std::string yr, cv, fdn;
};

Input split(const uint8_t* data, size_t size)
{
    Input in;
    if (size == 0)
        return in;
    in.type = data[0] % 3;
    // Tally types 0..4 of type 0 are cheap. Each allocation method runs all
    // lower ones first: with its top bit the input picks method 4 or 5 (the
    // two that read Fdn; they run method 3 on the way), else one of 0..2.
    if (in.type == 0)
        in.method = (data[0] >> 2) % 5;
    else
        in.method = data[0] & 0x80 ? 4 + ((data[0] >> 2) & 1) : (data[0] >> 2) % 3;
    std::string* fields[] = {&in.yr, &in.cv, &in.fdn};
    size_t field = 0;
    for (size_t i = 1; i < size && field < 3; ++i) {
        if (data[i] == '\n')
            ++field;
        else
            fields[field]->push_back(static_cast<char>(data[i]));
    }
    return in;
}

void select_menu(CQuorixDlg& dlg, ScriptedWindow& win, int m1, int m2)
{
    win.user_select(ctl::Menu1, m1);
    dlg.on_menu1_changed();
    win.user_select(ctl::Menu2, m2);
    dlg.on_menu2_changed();
    QUORIX_FUZZ_CHECK(win.list_selected(ctl::Menu1) == m1);
    QUORIX_FUZZ_CHECK(win.list_selected(ctl::Menu2) == m2);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const Input in = split(data, size);

    // The state just after the start on the shipped tables, made once and
    // copied for every input (the start itself is not what is fuzzed here).
    struct Start
    {
        ScriptedWindow win;
        std::unique_ptr<CQuorixDlg> dlg = std::make_unique<CQuorixDlg>(win);
        Start()
        {
            dlg->working_folder = quorix::fuzz::shipped_folder();
            QUORIX_FUZZ_CHECK(dlg->OnInitDialog() == 0);
            QUORIX_FUZZ_CHECK(win.boxes.empty());
        }
    };
    static const Start start;
    ScriptedWindow win = start.win;
    auto dlg = std::make_unique<CQuorixDlg>(win);
    dlg->ed = start.dlg->ed;
    dlg->ui = start.dlg->ui;
    dlg->working_folder = start.dlg->working_folder;
    // Fast mode: the allocation methods leave out their step logs.
    win.set_checked(ctl::FastMode, true);
    dlg->on_fast_mode_clicked();
    const ElectionData& ed = dlg->ed;

    // Menu M1 0: the election type, with the Borda rate and Cv typed.
    select_menu(*dlg, win, 0, in.type);
    win.user_type(ctl::YrField, in.yr);
    win.user_type(ctl::Param, in.cv);
    dlg->on_command();
    dlg->on_paint(false);
    quorix::fuzz::check_boxes(win);
    if (quorix::fuzz::verbose()) {
        for (const std::string& text : win.message_texts())
            std::printf("  box: %s\n", text.c_str());
    }
    QUORIX_FUZZ_CHECK(ed.TY == -1 || ed.TY == in.type);
    if (ed.TY < 0)
        return 0; // the rate was refused
    QUORIX_FUZZ_CHECK(ed.borda_Y >= 0 && ed.borda_Y <= 3);
    QUORIX_FUZZ_CHECK(ed.borda_r >= 0.0 && ed.borda_r <= 1.0);

    // Menu M1 1: the tally or allocation, with Fdn typed.
    win.clear_boxes();
    select_menu(*dlg, win, 1, in.method);
    win.user_type(ctl::Param, in.fdn);
    dlg->on_command();
    dlg->on_paint(false);
    quorix::fuzz::check_boxes(win);
    if (quorix::fuzz::verbose()) {
        std::printf("  type %d method %d Fdn %d initial seats %d\n", ed.TY, in.method, ed.Fdn,
                    ed.initial_seats);
        for (const std::string& text : win.message_texts())
            std::printf("  box: %s\n", text.c_str());
    }
    QUORIX_FUZZ_CHECK(ed.TY == in.type);
    return 0;
}
