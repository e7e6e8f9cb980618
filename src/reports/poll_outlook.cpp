/*
 * Estimates the spread of election results around one poll by running the election again and again
 * with random errors, then writes the counts as three CSV tables. run_poll_outlook sizes the
 * result, shares the draws among workers and merges what they counted. A draw moves the poll and
 * the district swings, runs the election in its worker's own record, and writes only its own
 * element of the per-draw rows. Wins pile up per worker and are added together after the last
 * draw. The CSV writers only read the finished result, so they must come after a successful run.
 */
#include "reports/poll_outlook.h"

#include <algorithm>
#include <memory>
#include <stdexcept>

#include "data/arith.h"
#include "data/text_format.h"
#include "reports/simulation_stats.h"
#include "reports/tidy_csv.h"
#include "tally/source_swing.h"

namespace quorix {

namespace {

// The named shares of a tier after the draw's errors, held at 0 and cut back
// in proportion when they pass 100.
std::array<std::optional<double>, kPollParties> moved_named(const TierPoll& tier,
                                                            const std::array<double, kPollParties>& errors)
{
    // A party the tier doesn't name stays empty rather than 0, so the caller can still tell the
    // two apart.
    std::array<std::optional<double>, kPollParties> named{};
    double sum = 0.0;
    for (size_t c = 0; c < kPollParties; ++c) {
        if (!tier.named[c])
            continue;
        // The floor comes before the sum, so a share pushed below 0 cannot offset the others.
        named[c] = std::max(0.0, tier.share[c] + errors[c]);
        sum += *named[c];
    }
    // Shares of 70 and 50 sum to 120 and become 58.33 and 41.67. A sum of 100 or less is left as
    // it is.
    if (sum > 100.0) {
        for (std::optional<double>& share : named) {
            if (share)
                *share *= 100.0 / sum;
        }
    }
    return named;
}

// The index of each source district of the type, from its prefecture and
// number (type 0 only: one seat a district).
std::vector<DistrictOutlook> source_districts(const LoadedTables& loaded, int type)
{
    std::vector<DistrictOutlook> districts;
    // An empty list for the other types also switches off the counting of wins by district,
    // because the tables built from it have no elements.
    if (type != 0)
        return districts;
    const ElectionProfile& profile = loaded.sd_profile;
    for (int k = 0; k < kPrefectures; ++k) {
        // The smaller of the two counts keeps d inside both the profile and the vote table.
        const int count = std::min(profile.districts[static_cast<size_t>(k)], loaded.sd_votes.districts());
        for (int d = 0; d < count; ++d) {
            DistrictOutlook district;
            district.prefecture = k;
            district.district = d;
            const int n = std::clamp(loaded.sd_candidates[k][d], 0, loaded.sd_votes.candidates());
            for (int c = 0; c < n; ++c) {
                const int32_t code = loaded.sd_votes[k][d][c].party;
                if (code >= 0 && code < kPollParties)
                    district.standing[static_cast<size_t>(code)] = true;
            }
            // Districts are added by prefecture and then by number, without gaps. count_wins
            // depends on this when it finds a district as the prefecture's first index plus the
            // district number.
            districts.push_back(district);
        }
    }
    return districts;
}

// One thread's draws: its work record, and the wins it counted.
struct OutlookWorker
{
    // Reused by each draw this worker runs, so it holds only the latest run, while wins keeps
    // adding up across draws.
    std::unique_ptr<ElectionData> work = std::make_unique<ElectionData>();
    std::vector<int32_t> swings;
    std::vector<std::array<int32_t, kPollParties>> wins;
};

// The winner of each source district in the worked run of type 0 at `slot`.
void count_wins(const ElectionData& work, int slot, const std::vector<int32_t>& first_of_prefecture,
                std::vector<std::array<int32_t, kPollParties>>& wins)
{
    for (const CandidateRecord& record : work.candidate_list) {
        if (record.elected[slot] == 0 || record.prefecture < 0 || record.prefecture >= kPrefectures)
            continue;
        // If prefecture 0 has 3 districts, prefecture 1 starts at index 3 and its district 2
        // (counted from 0) is index 5.
        const size_t index = static_cast<size_t>(first_of_prefecture[static_cast<size_t>(record.prefecture)] +
                                                 record.district);
        const int32_t code = work.sd_votes[record.prefecture][record.district][record.position].party;
        if (index < wins.size() && code >= 0 && code < kPollParties)
            ++wins[index][static_cast<size_t>(code)];
    }
}

// Walks the list backwards, so the last write for a prefecture is its lowest index. A prefecture
// without districts keeps 0.
std::vector<int32_t> first_districts(const std::vector<DistrictOutlook>& districts)
{
    std::vector<int32_t> first(kPrefectures, 0);
    for (size_t i = districts.size(); i-- > 0;)
        first[static_cast<size_t>(districts[i].prefecture)] = static_cast<int32_t>(i);
    return first;
}

// The code most likely to win a district (equal counts: the lower code), or -1.
int favourite_of(const DistrictOutlook& district)
{
    int best = -1;
    for (int c = 0; c < kPollParties; ++c) {
        if (district.wins[static_cast<size_t>(c)] > 0 &&
            (best < 0 || district.wins[static_cast<size_t>(c)] > district.wins[static_cast<size_t>(best)]))
            best = c;
    }
    return best;
}

// With no draws the answer is 0 instead of a division by zero.
double probability(int32_t wins, int32_t draws)
{
    return draws > 0 ? static_cast<double>(wins) / static_cast<double>(draws) : 0.0;
}

} // namespace

// Each party named in either tier gets one error, used in both tiers, so its district and list
// shares move together: with sd 2 and a normal draw of 1.5, both rise by 3 points before the
// limits apply. A party named in neither takes no random number, so the set of named parties
// affects all later numbers of the draw.
Poll drawn_poll(const Poll& poll, const PollBase& base, double sd, DrawRandom& random)
{
    std::array<double, kPollParties> errors{};
    for (size_t c = 0; c < kPollParties; ++c) {
        if (poll.district.named[c] || poll.list.named[c])
            errors[c] = sd * random.normal();
    }
    // The copy carries over the rest of the poll; only the two tiers are rebuilt.
    Poll drawn = poll;
    drawn.district = fill_tier_poll(base.district, base.has_candidates, moved_named(poll.district, errors));
    drawn.list = fill_tier_poll(base.list, base.has_list, moved_named(poll.list, errors));
    return drawn;
}

// The bounds are inclusive and tested from the top: 0.80 rates 優勢, while 0.79 rates やや優勢. Anything
// below 0.60 is 接戦, even 0, so the district table leaves the rating blank for a party without
// wins.
const char* seat_rating(double p)
{
    return p >= 0.95 ? "確実" : p >= 0.80 ? "優勢" : p >= 0.60 ? "やや優勢" : "接戦";
}

// The two stable lines are scaled from 244 and 261 seats in a House of 465. A House of 400 gives
// 209.89 and 224.52, rounded to 210 and 225.
MajorityLines majority_lines(int32_t size)
{
    constexpr int32_t kReference = 465;
    MajorityLines lines;
    lines.majority = majority_of(size);
    lines.stable = static_cast<int32_t>(round_half_away(244.0 * size / kReference));
    lines.absolute_stable = static_cast<int32_t>(round_half_away(261.0 * size / kReference));
    lines.two_thirds = two_thirds_of(size);
    return lines;
}

namespace {

// What every draw of one simulation reads, and where it writes: draw i
// writes element i of the per-draw rows only.
struct OutlookJob
{
    // The references are borrowed from run_poll_outlook's arguments, so a job must not outlive
    // that call.
    const LoadedTables& loaded;
    const RunSettings& settings;
    const OutlookDraws& request;
    std::vector<int32_t> first; // the index of each prefecture's first district
    OutlookResult& result;
    std::vector<int32_t> sizes; // the House of each draw (0: none)
};

// Draw `index`: its poll and district swings, the run, its winners and seats.
void run_draw(OutlookJob& job, size_t index, OutlookWorker& worker)
{
    // Seeding from the request's seed and the draw's index makes the numbers independent of which
    // worker takes the draw. The poll errors come first and the district swings continue the same
    // sequence, so swapping the two steps would change the results.
    DrawRandom random(job.request.seed, index);
    const Poll poll =
        drawn_poll(*job.settings.poll.poll, *job.settings.poll.base, job.request.poll_error, random);
    draw_district_swings(random, job.request.noise, 0.0, worker.swings);
    // Each draw changes its own copy of the settings, as the original is shared by all threads.
    // The copy points at the local poll, which must stay alive until run_election returns.
    RunSettings run = job.settings;
    run.poll.poll = &poll;
    run.district_swings = worker.swings;
    run.keep_logs = false;
    run.counts = Counts::seats;
    const RunResult ran = run_election(job.loaded, run, *worker.work);
    // run_poll_outlook catches this and returns the text as its error.
    if (!ran.ok())
        throw std::runtime_error(std::string(run_step_name(ran.status.failed)) +
                                 " failed: " + ran.status.reason);
    const int slot = job.settings.slot;
    count_wins(*worker.work, slot, job.first, worker.wins);
    for (size_t c = 0; c < kPollParties; ++c)
        job.result.district_seats[index][c] = ran.seats.seats[slot][c];
    // Without a House for this slot, the draw's House rows and its size stay 0, which
    // run_poll_outlook later reads as no House.
    if (static_cast<size_t>(slot) >= ran.houses.size())
        return;
    const House& house = ran.houses[static_cast<size_t>(slot)];
    for (size_t c = 0; c < kPollParties; ++c)
        job.result.house_seats[index][c] = house.of_code(static_cast<int32_t>(c)).total;
    job.result.ruling_house[index] = house.ruling_total;
    job.sizes[index] = house.size;
}

} // namespace

bool run_poll_outlook(const LoadedTables& loaded, const RunSettings& settings, const OutlookDraws& request,
                      const ParallelOptions& options, OutlookResult& result, std::string& error)
{
    // Clears the results of an earlier call, so a failed run cannot leave old figures behind.
    result = OutlookResult{};
    if (!settings.poll.poll || !settings.poll.base) {
        error = "no poll to draw around";
        return false;
    }
    const size_t count = static_cast<size_t>(std::max(0, request.draws));
    result.districts = source_districts(loaded, settings.type);
    // The rows get their full size before any thread starts. Draws can then write their own
    // elements without a lock, and nothing may resize these vectors while they run.
    result.district_seats.assign(count, {});
    result.house_seats.assign(count, {});
    result.ruling_house.assign(count, 0);
    // first_districts reads result.districts, so the list has to be filled before the job is
    // built.
    OutlookJob job{
        loaded, settings, request, first_districts(result.districts), result, std::vector<int32_t>(count, 0)};
    std::vector<OutlookWorker> workers(worker_count(options.threads, count));
    for (OutlookWorker& worker : workers) {
        worker.swings.assign(static_cast<size_t>(source_district_count(loaded, settings.type)), 0);
        worker.wins.assign(result.districts.size(), {});
    }
    try {
        // The number w selects the worker's record, swings and wins, which have no lock; this
        // relies on two draws running at the same time never getting the same w.
        result.cancelled =
            parallel_for(
                count, [&](size_t index, unsigned w) { run_draw(job, index, workers[w]); }, options)
                .cancelled;
    } catch (const std::exception& e) {
        error = e.what();
        return false;
    }
    // A cancelled run returns before draws is set and before the wins are merged, so its result
    // holds no usable probabilities.
    if (result.cancelled) {
        error = "cancelled";
        return false;
    }
    result.draws = static_cast<int32_t>(count);
    // These are integer sums, so the totals don't depend on how the draws were split among the
    // workers.
    for (const OutlookWorker& worker : workers) {
        for (size_t i = 0; i < result.districts.size(); ++i) {
            for (size_t c = 0; c < kPollParties; ++c)
                result.districts[i].wins[c] += worker.wins[i][c];
        }
    }
    // The first draw's House size stands for all of them. If it is 0, the House rows are emptied,
    // and the CSV writers take empty rows as the sign to leave the House figures out.
    result.house_size = count > 0 ? job.sizes[0] : 0;
    if (result.house_size == 0) {
        result.house_seats.clear();
        result.ruling_house.clear();
    }
    return true;
}

std::string poll_districts_csv_text(const OutlookResult& result, const ElectionProfile& profile)
{
    std::string text =
        "year,prefecture,pref_name,district,party_code,party,wins,probability,rating,favourite\n";
    for (const DistrictOutlook& district : result.districts) {
        const int favourite = favourite_of(district);
        for (int c = 0; c < kPollParties; ++c) {
            const int32_t wins = district.wins[static_cast<size_t>(c)];
            // A party gets a row if it stands in the district or won it at least once, so a
            // candidate without wins still appears, with probability 0.
            if (!district.standing[static_cast<size_t>(c)] && wins == 0)
                continue;
            const double p = probability(wins, result.draws);
            // District numbers count from 0 in the result and from 1 in the table.
            text += string_printf("%d,%d,", profile.year, district.prefecture) +
                    tidy_csv_cell(short_name(prefecture_names[static_cast<size_t>(district.prefecture)])) +
                    string_printf(",%d,%d,", district.district + 1, c) +
                    tidy_csv_cell(profile.parties[static_cast<size_t>(c)].short_name) +
                    string_printf(",%d,", wins) + format_fixed(p, 4) + "," +
                    (wins > 0 ? seat_rating(p) : "") + (c == favourite ? ",1\n" : ",0\n");
        }
    }
    return text;
}

// Expected seats add up a party's chances, while favourite seats count the districts it leads. In
// three two-party districts with chances of 0.6, 0.6 and 0.4, a party has 1.6 expected seats and 2
// favourite seats.
std::string poll_seats_csv_text(const OutlookResult& result, const ElectionProfile& profile)
{
    std::string text =
        "party_code,party,expected_seats,favourite_seats,district_mean,district_p5,district_p95,"
        "house_mean,house_p5,house_p95\n";
    std::array<int32_t, kPollParties> favourites{};
    std::array<double, kPollParties> expected{};
    for (const DistrictOutlook& district : result.districts) {
        if (const int f = favourite_of(district); f >= 0)
            ++favourites[static_cast<size_t>(f)];
        for (size_t c = 0; c < kPollParties; ++c)
            expected[c] += probability(district.wins[c], result.draws);
    }
    std::vector<int32_t> sample(result.district_seats.size());
    for (size_t c = 0; c < kPollParties; ++c) {
        const PartyProfile& party = profile.parties[c];
        for (size_t i = 0; i < sample.size(); ++i)
            sample[i] = result.district_seats[i][c];
        const SeatStats district = seat_stats(sample);
        // Codes without a name are dropped unless they won a seat in some draw; a named party
        // keeps its row even at 0.
        if (party.short_name.empty() && district.mean == 0.0)
            continue;
        // Without source districts there are no chances to add up, so the mean of the drawn
        // district seats is used instead.
        const double expected_seats = result.districts.empty() ? district.mean : expected[c];
        text += string_printf("%zu,", c) + tidy_csv_cell(party.short_name) + "," +
                format_fixed(expected_seats, 2) + string_printf(",%d,", favourites[c]) +
                format_fixed(district.mean, 2) + "," + format_fixed(district.p5, 2) + "," +
                format_fixed(district.p95, 2);
        // Three empty cells keep the row as wide as the header.
        if (result.house_seats.empty()) {
            text += ",,,\n";
            continue;
        }
        std::vector<int32_t> house(result.house_seats.size());
        for (size_t i = 0; i < house.size(); ++i)
            house[i] = result.house_seats[i][c];
        const SeatStats h = seat_stats(house);
        text +=
            "," + format_fixed(h.mean, 2) + "," + format_fixed(h.p5, 2) + "," + format_fixed(h.p95, 2) + "\n";
    }
    return text;
}

std::string poll_house_csv_text(const OutlookResult& result)
{
    std::string text = "house_seats,ruling_mean,ruling_p5,ruling_p95,majority,p_majority,stable,p_stable,"
                       "absolute_stable,p_absolute_stable,two_thirds,p_two_thirds\n";
    // Without House figures the table is the header alone.
    if (result.ruling_house.empty())
        return text;
    const SeatStats ruling = seat_stats(result.ruling_house);
    const MajorityLines lines = majority_lines(result.house_size);
    // A draw that lands exactly on the line counts as holding it. If 620 of 1000 draws reach the
    // line, the cell is 0.6200.
    auto share_at = [&](int32_t line) {
        const auto held = std::count_if(result.ruling_house.begin(), result.ruling_house.end(),
                                        [line](int32_t seats) { return seats >= line; });
        return format_fixed(
            probability(static_cast<int32_t>(held), static_cast<int32_t>(result.ruling_house.size())), 4);
    };
    text += string_printf("%d,", result.house_size) + format_fixed(ruling.mean, 2) + "," +
            format_fixed(ruling.p5, 2) + "," + format_fixed(ruling.p95, 2) +
            string_printf(",%d,", lines.majority) + share_at(lines.majority) +
            string_printf(",%d,", lines.stable) + share_at(lines.stable) +
            string_printf(",%d,", lines.absolute_stable) + share_at(lines.absolute_stable) +
            string_printf(",%d,", lines.two_thirds) + share_at(lines.two_thirds) + "\n";
    return text;
}

} // namespace quorix
