// Showing one district of a source table in the edit grid, paging through the
// candidates of a district wider than the grid, and writing edits back.
#pragma once

#include <string>

namespace quorix {

struct Session;

void display_table(Session& session); // 1009 "表示"
void show_md_page(Session& session);
void page_left(Session& session);    // 1038 "←"
void page_right(Session& session);   // 1037 "→"
void update_table(Session& session); // 1007 under M1 = 3

// Shows district `district` (from 1) of prefecture `prefecture` of an
// election type's run in the table view, as if the user had chosen it: the
// table activity, the source table that holds the district (the votes, SDP
// for type 0 and MDP for type 2; the districts, MDC, for type 1, whose
// districts are merged from the single-member ones), the prefecture and the
// district number, displayed. A number the table does not have leaves the
// prefecture chosen and nothing displayed.
void show_district(Session& session, int type, int prefecture, int district);

// Empties the grid and the count fields 1005/1029 and forgets what they
// showed: run when the table, prefecture or district selected changes, so no
// grid stays on screen that belongs to another selection.
void clear_table_view(Session& session);
// The user changed the district number (typed or stepped): a grid of another
// district is cleared.
void district_number_changed(Session& session);

// Names of the source files whose tables were changed by an update and not
// saved since ("SDP-1.csv, MDP-1.csv"; a table of an election other than
// 2014 and 1993 with its year: "SDP-1.csv（2024年）"), leaving out table
// `except`; "" when there are none.
std::string unsaved_table_names(const Session& session, int except = -1);
// The file of a source table (0 SDC .. 3 MDP) as the user is told of it:
// with the year of its election when that is not 2014 or 1993.
std::string table_display_name(const Session& session, int table);
// The file of a source table (0 SDC .. 3 MDP), "" for any other number.
const char* table_file_of(int table);
// Whether the arrows page through the table under M2: MDP always, SDP when
// the election has districts of more candidates than the grid shows.
bool pages_table(const Session& session, int m2);
// A source table (0 SDC .. 3 MDP) was saved to its file.
void table_saved(Session& session, int table);

} // namespace quorix
