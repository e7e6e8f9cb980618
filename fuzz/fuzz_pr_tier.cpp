// Fuzz target: the files of the proportional tier. The input is the text of
// pr_lists.csv, optionally followed by a line "#duals" and the text of
// pr_duals.csv; the election's year is the number the second line begins
// with. A tier that is read must write back to the same tier, and its
// allocation (with every dual candidate kept, and with every one gone) and
// swing must keep within the blocs' seats and votes.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <numeric>
#include <string>
#include <string_view>
#include <vector>

#include "alloc/dhondt.h"
#include "alloc/house.h"
#include "data/log_sink.h"
#include "data/pr_tier.h"
#include "harness.h"
#include "tally/pr_swing.h"
#include "tally/source_swing.h"

namespace {

using namespace quorix;

int32_t year_of(std::string_view lists)
{
    const size_t line = lists.find('\n');
    int32_t year = 0;
    for (size_t i = line + 1; line != std::string_view::npos && i < lists.size() && i < line + 5; ++i) {
        if (lists[i] < '0' || lists[i] > '9')
            break;
        year = year * 10 + (lists[i] - '0');
    }
    return year;
}

void check_outcome(const PrTier& tier, const std::vector<DualStatus>& statuses)
{
    const std::vector<PrBlocSeats> outcome = allocate_pr(tier, statuses);
    QUORIX_FUZZ_CHECK(outcome.size() == tier.blocs.size());
    for (size_t b = 0; b < outcome.size(); ++b) {
        const PrBlocSeats& bloc = outcome[b];
        QUORIX_FUZZ_CHECK(bloc.seats.size() == tier.blocs[b].lists.size());
        const int32_t filled = std::accumulate(bloc.seats.begin(), bloc.seats.end(), 0);
        QUORIX_FUZZ_CHECK(bloc.vacant >= 0 && filled + bloc.vacant == tier.blocs[b].seats);
        for (size_t l = 0; l < bloc.seats.size(); ++l) {
            QUORIX_FUZZ_CHECK(bloc.seats[l] >= 0);
            QUORIX_FUZZ_CHECK(bloc.limits[l] == kUnlimited || bloc.seats[l] <= bloc.limits[l]);
            QUORIX_FUZZ_CHECK(bloc.seats[l] == 0 || tier.blocs[b].lists[l].votes_milli > 0);
        }
    }
    NullLog log;
    ElectionProfile profile = profile_2014();
    profile.year = tier.year;
    const House house = house_of(profile, tier, {}, statuses, nullptr, log);
    QUORIX_FUZZ_CHECK(house.size == tier.seats() && house.pr_seats <= house.size);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const size_t mark = input.find("\n#duals\n");
    const std::string_view lists = input.substr(0, mark == std::string_view::npos ? input.size() : mark + 1);
    const int32_t year = year_of(lists);
    PrParse parsed = parse_pr_lists(lists, year);
    if (!parsed.tier) {
        QUORIX_FUZZ_CHECK(parsed.error.rfind("line ", 0) == 0);
        return 0;
    }
    PrTier& tier = *parsed.tier;
    // Room for the districts of any shipped election.
    ElectionProfile profile = profile_2014();
    profile.year = year;
    profile.districts.fill(30);
    if (mark != std::string_view::npos) {
        const std::string error = parse_pr_duals(input.substr(mark + 8), profile, tier);
        if (!error.empty()) {
            QUORIX_FUZZ_CHECK(error.rfind("line ", 0) == 0 && tier.duals.empty());
            return 0;
        }
    }
    PrParse back = parse_pr_lists(format_pr_lists(tier), year);
    QUORIX_FUZZ_CHECK(back.tier);
    QUORIX_FUZZ_CHECK(parse_pr_duals(format_pr_duals(tier), profile, *back.tier).empty());
    QUORIX_FUZZ_CHECK(*back.tier == tier);

    check_outcome(tier, std::vector<DualStatus>(tier.duals.size()));
    check_outcome(tier, std::vector<DualStatus>(tier.duals.size(), DualStatus{true, true}));
    for (const int32_t swing : {-10000, -333, 250, 10000}) {
        const PrVotes swung = apply_pr_swing(tier, profile, swing, bloc_sides_of(profile));
        for (size_t b = 0; b < tier.blocs.size(); ++b) {
            int64_t before = 0, after = 0;
            for (size_t l = 0; l < tier.blocs[b].lists.size(); ++l) {
                before += tier.blocs[b].lists[l].votes_milli;
                after += swung[b][l];
                QUORIX_FUZZ_CHECK(swung[b][l] >= 0);
            }
            QUORIX_FUZZ_CHECK(before == after);
        }
    }
    if (quorix::fuzz::verbose())
        std::fprintf(stderr, "tier of %d: %zu blocs, %zu dual candidates\n", year, tier.blocs.size(),
                     tier.duals.size());
    return 0;
}
