// Menus M1 and M2, the prefecture selector, the menu state that turns the
// generic controls into each activity's form, and the guidance panel.
#pragma once

#include <string>
#include <vector>

#include "ui/ui_state.h"

namespace quorix {

struct Session;
struct ElectionProfile;

void fill_menu1(Session& session);
void fill_menu2(Session& session);
void fill_prefectures(Session& session);
// Fills M2 again for texts that changed (the elections' years), keeping its
// selection.
void refill_menu2(Session& session);

void menu1_selection_changed(Session& session);
void menu2_selection_changed(Session& session);
void prefecture_selection_changed(Session& session);

// Sets the controls of a form from the stored values; runs at every repaint
// and changes nothing but the window.
void refresh_menu_state(Session& session, int m1, int m2);
// The same for a form the user has just chosen, which may reset the form's
// parameter first.
void enter_menu_state(Session& session, int m1, int m2);
// The district count of the prefecture in the table chosen under the table
// activity; empty fields under any other activity and the restart.
void refresh_district_counter(Session& session, Activity activity, int prefecture);
// Legend of the party numbers of an election in line 1028.
void show_party_legend(Session& session, const ElectionProfile& profile);

struct GuidanceSegment
{
    std::string text;
    bool red = false;
};
// Splits a guidance text at its apostrophes: quoted parts are red. Returns
// false at an unpaired or empty quote; segments then hold what comes before it.
bool split_guidance(const std::string& text, std::vector<GuidanceSegment>& segments);
void paint_guidance(Session& session, const std::string& text);

} // namespace quorix
