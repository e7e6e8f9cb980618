// Hand-made working elections of the multi-member types for the allocation
// tests: districts are listed per prefecture with their seats and candidates
// (votes, party), and build() fills the working tables, the district records,
// the candidate list and the totals the way the set-ups leave them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "data/log_sink.h"
#include "support/test_support.h"

namespace quorix::test {

struct Cand
{
    int32_t votes;
    int32_t party;
};

class AllocElection
{
public:
    explicit AllocElection(int ty = 1) : ty_(ty) {}

    // Adds the next district of prefecture k (districts of one prefecture are
    // numbered in the order they are added). Candidates keep the given order.
    AllocElection& district(int k, int32_t seats, std::vector<Cand> candidates);

    // Fills ed: TY, district_count[TY], work_districts,
    // work_candidates (with global_index), district_stats, party candidate
    // counts and base votes, candidate_list and the totals of the type.
    void build(ElectionData& ed) const;

private:
    struct District
    {
        int k;
        int32_t seats;
        std::vector<Cand> candidates;
    };
    int ty_;
    std::vector<District> districts_;
};

// Number of candidates counted as elected under method m (method 3: code 1
// only, the others: any code).
int elected_count(const ElectionData& ed, int m);
// Seats under method m per party code 0..10, from the candidates' codes.
std::vector<int> seats_by_party(const ElectionData& ed, int m);

// A log that keeps every message, in order.
struct RecordingLog final : LogSink
{
    std::vector<std::string> texts;
    void message(std::string_view text) override { texts.emplace_back(text); }
};

// A main dialog on a scripted window holding a built election.
struct AllocSession : Session
{
    explicit AllocSession(const AllocElection& election, int menu2_choice = 0, bool fast = false)
    {
        election.build(ed());
        dlg->ui.menu2_choice = menu2_choice;
        dlg->ui.fast_mode = fast ? 1 : 0;
    }
    // The candidate record of working slot (k, d, c).
    CandidateRecord& cand(int k, int d, int c);
    // 1 for each candidate (in list order) elected by the last engine run.
    std::vector<int> engine_winners();
    int elected_count(int m) { return test::elected_count(ed(), m); }
    std::vector<int> seats_by_party(int m) { return test::seats_by_party(ed(), m); }
    std::vector<std::string> texts() const { return win.message_texts(); }
};

} // namespace quorix::test
