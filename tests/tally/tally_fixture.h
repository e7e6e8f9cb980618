// Helpers of the tally tests: selecting menu entries and pressing the command
// button on a scripted window, and writing small source tables by hand.
#pragma once

#include <initializer_list>
#include <string>

#include "data/text_format.h"
#include "support/test_support.h"
#include "ui/controls.h"

namespace quorix::test {

// Makes list id hold entries 0..index and selects index, as a user would.
inline void select_entry(ScriptedWindow& win, int id, int index)
{
    win.list_clear(id);
    for (int i = 0; i <= index; ++i)
        win.list_append(id, format_int(i));
    win.list_select(id, index);
}

// Selects M1 and M2 and presses button 1007.
inline void press_command(Session& s, int m1, int m2)
{
    select_entry(s.win, ctl::Menu1, m1);
    select_entry(s.win, ctl::Menu2, m2);
    select_entry(s.win, ctl::Prefecture, 0);
    s.dlg->on_command();
}

// M1 = 0: chooses election type e with Yr typed in 1039 and Cv in 1030.
inline void choose_type(Session& s, int e, const std::string& yr, const std::string& cv = "")
{
    // The type's form, where 1039 takes the Borda rate (after a choice it
    // shows the type, read-only).
    s.win.set_read_only(ctl::YrField, false);
    s.win.set_text(ctl::YrField, yr);
    s.win.set_text(ctl::Param, cv);
    press_command(s, 0, e);
}

// The tally's notice about districts left without a winner: hand-written
// tables fill a few districts only, so every other one fills no seat and the
// single-member tally says so before its end message.
inline bool is_unfilled_notice(const std::string& text)
{
    return text.rfind("当選者が決まらない選挙区があり、埋まらない議席があります\n", 0) == 0;
}

// Writes 2014 district (k, d) of the source tables.
inline void set_sd_district(ElectionData& ed, int k, int d, std::initializer_list<SdVote> candidates)
{
    int c = 0;
    for (const SdVote& v : candidates)
        ed.sd_votes[k][d][c++] = v;
    ed.sd_candidates[k][d] = c;
}

// Writes 1993 district (k, d) of the source tables.
inline void set_md_district(ElectionData& ed, int k, int d, int seats,
                            std::initializer_list<SdVote> candidates)
{
    int c = 0;
    for (const SdVote& v : candidates)
        ed.md_votes[k][d][c++] = MdVote{v.votes, v.party, 0};
    ed.md_districts[k][d] = MdDistrict{seats, c};
}

} // namespace quorix::test
