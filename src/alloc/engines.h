// The two seat-allocation engines of the multi-member election types.
//
// Both fill ed.target_seats seats pass by pass by largest remainders and mark
// the winners in candidate_list: `definitive` for candidates elected because
// their unit's share exceeded its open candidates, `provisional` for the picks
// of the final pass. A candidate is elected when provisional + definitive = 1.
// Candidates marked `excluded` take no part.
#pragma once

namespace quorix {

class CQuorixDlg;

// District priority: seats shared among the districts by their open votes,
// each district's share going to its candidates with the most votes.
void Med1(CQuorixDlg& dlg);

// Rebuilds the party member lists (ordered by votes) and every candidate's
// alloc_party; independents become parties of one (10 + rank by votes).
void prepare_party_lists(CQuorixDlg& dlg);

// Party priority: seats shared among the parties (and each independent) by
// their open votes, each party's share going to its members with the most votes.
void Pty1(CQuorixDlg& dlg);

} // namespace quorix
