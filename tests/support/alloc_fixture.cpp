/*
 * Turns elections listed district by district into filled working tables, and reads the outcome
 * back once an engine has run. Each candidate is stored twice, as a working slot and as a record
 * in candidate_list. The slot's global_index leads to the record, and the record's prefecture,
 * district and position lead back. The result readers walk the list and depend on both links
 * agreeing.
 */
#include "support/alloc_fixture.h"

#include "data/arith.h"

#include <stdexcept>

namespace quorix::test {

AllocElection& AllocElection::district(int k, int32_t seats, std::vector<Cand> candidates)
{
    // Checked on adding, because build() uses k and the candidate numbers as table indexes without
    // testing them again.
    if (k < 0 || k >= kPrefectures || candidates.size() > static_cast<size_t>(kWorkMaxCandidates))
        throw std::invalid_argument("district does not fit the working tables");
    districts_.push_back({k, seats, std::move(candidates)});
    return *this;
}

void AllocElection::build(ElectionData& ed) const
{
    const int ty = ty_;
    ed.TY = ty;
    ed.candidate_list.clear();
    for (int k = 0; k < kPrefectures; ++k) {
        ed.district_count[ty][k] = 0;
        ed.district_stats[k].clear();
    }
    // The sums below only add, so they must start from zero or a second build into the same record
    // would count twice.
    for (StatsRecord& st : ed.party_stats)
        st = StatsRecord{};
    ed.total_districts[ty] = 0;
    ed.total_candidates[ty] = 0;
    ed.total_seats[ty] = 0;
    ed.total_votes[ty] = 0;
    ed.independent_candidates[ty] = 0;

    // Districts in prefecture order, each prefecture's in the order added.
    for (int k = 0; k < kPrefectures; ++k) {
        for (const District& src : districts_) {
            if (src.k != k)
                continue;
            // The old count is the new district's index. The limit is tested before d is used to
            // reach the working tables.
            const int d = ed.district_count[ty][k]++;
            if (d >= kWorkMaxDistricts)
                throw std::invalid_argument("too many districts in one prefecture");
            WorkDistrict& wd = ed.work_districts[k][d];
            wd.seats = src.seats;
            wd.candidates = static_cast<int32_t>(src.candidates.size());
            wd.candidates_before = wd.candidates;
            StatsRecord st;
            st.candidates_before = wd.candidates;
            for (size_t c = 0; c < src.candidates.size(); ++c) {
                WorkCandidate& w = ed.work_candidates[k][d][c];
                w.votes = src.candidates[c].votes;
                w.party = src.candidates[c].party;
                w.votes_before = w.votes;
                // Taken before the push_back below, when the list's size is the index this
                // candidate's record is about to get.
                w.global_index = static_cast<int32_t>(ed.candidate_list.size());
                ed.work_sources[k][d][c] = {d, static_cast<int32_t>(c)};
                CandidateRecord rec;
                rec.prefecture = k;
                rec.district = d;
                rec.position = static_cast<int32_t>(c);
                ed.candidate_list.push_back(rec);
                // Sums held at the int32 range, as the set-ups hold them: a
                // fixture may give extreme votes.
                add_saturating(st.base_votes, w.votes);
                add_saturating(ed.total_votes[ty], w.votes);
                // A party code outside the table still counts in the district and type totals, but
                // has no party record to add to.
                if (w.party >= 0 && w.party < kParties) {
                    ++ed.party_stats[w.party].candidate_count;
                    add_saturating(ed.party_stats[w.party].base_votes, w.votes);
                }
                if (w.party == kIndependent)
                    ++ed.independent_candidates[ty];
            }
            ed.district_stats[k].push_back(st);
            ed.total_seats[ty] += wd.seats;
            ed.total_candidates[ty] += wd.candidates;
            ++ed.total_districts[ty];
        }
    }
}

CandidateRecord& AllocSession::cand(int k, int d, int c)
{
    return ed().candidate_list.at(static_cast<size_t>(ed().work_candidates[k][d][c].global_index));
}

std::vector<int> AllocSession::engine_winners()
{
    std::vector<int> out;
    for (const CandidateRecord& rec : ed().candidate_list)
        out.push_back(rec.provisional + rec.definitive == 1 ? 1 : 0);
    // Elected means exactly one of the two marks adds up to 1; with neither set, or both at 1, the
    // candidate counts as not elected.
    return out;
}

int elected_count(const ElectionData& ed, int m)
{
    int n = 0;
    for (const CandidateRecord& rec : ed.candidate_list)
        n += (m == 3 ? rec.elected[m] == 1 : rec.elected[m] >= 1) ? 1 : 0;
    return n;
}

std::vector<int> seats_by_party(const ElectionData& ed, int m)
{
    std::vector<int> out(kParties, 0);
    for (const CandidateRecord& rec : ed.candidate_list) {
        if (m == 3 ? rec.elected[m] == 1 : rec.elected[m] >= 1) {
            // The record holds no party of its own here, so it is looked up in the working slot
            // the record points to.
            const int p = ed.work_candidates[rec.prefecture][rec.district][rec.position].party;
            ++out.at(static_cast<size_t>(p));
        }
    }
    return out;
}

} // namespace quorix::test
