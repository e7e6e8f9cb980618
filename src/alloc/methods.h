// The six allocation methods of the multi-member election types (1 and 2).
// Each method first runs every lower-numbered method, so one run fills the
// result slots 0..m of candidate_list, district_stats and party_stats.
#pragma once

namespace quorix {

class CQuorixDlg;

void actual_winners(CQuorixDlg& dlg);      // 0
void district_priority(CQuorixDlg& dlg);   // 1
void party_priority(CQuorixDlg& dlg);      // 2
void equal_priority(CQuorixDlg& dlg);      // 3
void district_then_party(CQuorixDlg& dlg); // 4
void party_then_district(CQuorixDlg& dlg); // 5
// Runs method m (0..5); other values do nothing.
void run_allocation_method(CQuorixDlg& dlg, int m);

// The core of method 0: in every working district the candidates with the
// most votes take its seats. Also recomputes total_seats and total_votes of
// the election type from the working tables.
void allocate_plain(CQuorixDlg& dlg);
// Counts method m's winners (elected, elected_votes, tally_total) into the
// district and party records and reports a total that differs from the seats.
void count_method_results(CQuorixDlg& dlg, int m);
// Counts the one-sided winners of method 3 + i into one_side[i] and
// one_side_capped[i] of the district and party records.
void count_one_side(CQuorixDlg& dlg, int i);

} // namespace quorix
