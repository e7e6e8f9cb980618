// Helpers of the window tests: driving the menus as a user would and reading
// back what the window shows.
#pragma once

#include <string>

#include "support/test_support.h"

namespace quorix::test {

// Brings a session into the state the start-up leaves, without reading any
// file: selectors reset and refilled, the parameter defaults, the type field
// read-only with "-1", fast mode off without caption, the guidance panel
// measured; then one repaint.
void reproduce_startup_state(Session& s);

// Selecting an entry and running its handler, as the window does (a menu
// change forgets what earlier paints drew).
void choose_menu1(Session& s, int index);
void choose_menu2(Session& s, int index);
void choose_prefecture(Session& s, int index);

// A repaint that first forgets what earlier paints drew.
void repaint(Session& s);

// The guidance text of the last paint rebuilt from the drawn segments: red
// segments come back between apostrophes.
std::string drawn_guidance(const ScriptedWindow& win);

// One column of the edit grid as shown.
struct GridColumn
{
    std::string slot, votes, party, name;
    bool votes_read_only = false;
    bool party_read_only = false;
};
GridColumn grid_column(const ScriptedWindow& win, int column);

} // namespace quorix::test
