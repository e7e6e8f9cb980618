#include "alloc/election_run.h"

#include <algorithm>

#include "alloc/methods.h"
#include "data/arith.h"
#include "data/election_data.h"
#include "data/text_format.h"
#include "tally/multi_member.h"
#include "tally/pacts.h"
#include "tally/single_member.h"

namespace quorix {

namespace {

// The districts of the single-member tally under one tally type, and those
// left without a winner (a district without candidates, or without any vote).
struct UnfilledSeats
{
    int districts = 0;
    int unfilled = 0;
    std::string names; // the first few districts without a winner, then how many more
};

UnfilledSeats unfilled_seats_of(const ElectionData& ed, int t)
{
    constexpr int kListed = 5; // districts named per line; the rest are counted
    UnfilledSeats seats;
    for (int k = 0; k < kPrefectures; ++k) {
        const int count =
            std::min(std::clamp<int32_t>(ed.district_count[0][k], 0, ed.work_districts.districts()),
                     static_cast<int>(ed.district_stats[k].size()));
        for (int d = 0; d < count; ++d) {
            ++seats.districts;
            if (ed.district_stats[k][static_cast<size_t>(d)].elected[t] != kNoWinner)
                continue;
            if (seats.unfilled < kListed)
                seats.names += string_printf("%s%s 第%d区", seats.unfilled > 0 ? "、" : "",
                                             short_name(prefecture_names[k]).c_str(), d + 1);
            ++seats.unfilled;
        }
    }
    if (seats.unfilled > kListed)
        seats.names += string_printf(" ほか%d区", seats.unfilled - kListed);
    return seats;
}

// Districts left without a winner under some tally type 0..T: one line per
// such type with the seats filled and the districts, or "" when every seat is
// filled; each such type is also an alarm in `alarms`.
std::string unfilled_seats_message(const ElectionData& ed, int T, std::vector<CheckAlarm>& alarms)
{
    std::string message;
    for (int t = 0; t <= T && t < kTallyTypes; ++t) {
        const UnfilledSeats seats = unfilled_seats_of(ed, t);
        if (seats.unfilled == 0)
            continue;
        const int filled = seats.districts - seats.unfilled;
        message += string_printf("\n集計タイプ%d：%d議席中%d議席（当選者なし%d区：%s）", t, seats.districts,
                                 filled, seats.unfilled, seats.names.c_str());
        alarms.push_back(CheckAlarm{Check::unfilled_seats, t, filled, seats.districts, 0});
    }
    if (message.empty())
        return message;
    return "当選者が決まらない選挙区があり、埋まらない議席があります" + message;
}

// A step that failed, and why.
StepStatus failure(RunStep step, std::string reason)
{
    StepStatus status;
    status.failed = step;
    status.reason = std::move(reason);
    return status;
}

StepStatus refused(RunStep step, std::string reason, LogSink& log)
{
    log.message(reason);
    return failure(step, std::move(reason));
}

void log_all(const std::vector<std::string>& messages, LogSink& log)
{
    for (const std::string& text : messages)
        log.message(text);
}

} // namespace

const char* const kBordaRateRefused = "ボルダ率Yrは0以上4以下の数値で指定してください";
const char* const kConsolidationRangeRefused = "集約限界Cvは-1以上99以下の整数で指定してください";
const char* const kInitialShareRefused = "初期定数Fdnは0以上100以下の整数で指定してください";
const char* const kPactsRefused = "選挙協力は選挙タイプ0（小選挙区）でのみ指定できます";

StepStatus set_up_election(ElectionData& ed, int type, const RunParameters& params, LogSink& log)
{
    if (type < 0 || type >= kTypes)
        return failure(RunStep::Parameters, string_printf("選挙タイプ%dはありません", type));
    // The transform is defined for 0 <= Yr <= 4 only: any other rate is
    // refused before anything changes, TY and the tables included.
    if (!yr_valid(params.yr))
        return refused(RunStep::Parameters, kBordaRateRefused, log);
    // The merged and multi-member set-ups read Cv: one outside -1..99 is
    // refused the same way (the single-member type does not read it).
    if (type != 0 && !cv_valid(params.cv))
        return refused(RunStep::Parameters, kConsolidationRangeRefused, log);
    // Likewise a merged district that would not fit the working table.
    if (type == 1) {
        int k = 0;
        int d = 0;
        int candidates = 0;
        if (find_oversized_merge(ed, k, d, candidates))
            return refused(RunStep::Setup, oversized_merge_message(merge_limit(ed), k, d, candidates), log);
    }

    ed.Yr[type] = params.yr;
    // Derived before the set-up: the multi-member set-ups apply the transform.
    const BordaParameters borda = derive_borda_parameters(params.yr);
    ed.borda_Y = borda.Y;
    ed.borda_r = borda.r;

    if (type == 0) {
        ed.TY = 0;
        setup_single_member(ed);
        log.message("指定しました");
        return {};
    }
    ed.Cv[type] = params.cv;
    ed.TY = type;
    const SetupResult setup = type == 1 ? convert_to_multi_member(ed) : setup_multi_member(ed);
    log_all(setup.messages, log);
    if (setup.status != 0)
        return failure(RunStep::Setup, setup.messages.empty() ? "set-up refused" : setup.messages.back());
    log.message(type == 1 ? "中選挙区を作成しました" : "初期設定をしました");
    return {};
}

StepStatus tally_election(ElectionData& ed, const TallySettings& settings, LogSink& log)
{
    if (ed.TY < 0 || ed.TY >= kTypes)
        return refused(RunStep::Tally, "集計タイプが未設定です", log);
    const int m = settings.slot;
    const bool pacts = settings.pacts && !settings.pacts->empty();
    if (pacts && ed.TY != 0)
        return refused(RunStep::Parameters, kPactsRefused, log);
    if (ed.TY == 0) {
        // No tally type selected (or one the single-member tally does not
        // have): nothing runs, so no end message either.
        if (m < 0 || m >= kTallyTypes)
            return failure(RunStep::Parameters, string_printf("集計タイプ%dはありません", m));
        tally_single_member(ed, m, pacts ? *settings.pacts : Pacts{});
        // A district without candidates (the tables allow it) fills no seat:
        // said before the end message and kept as an alarm, so no short
        // count passes for a complete result.
        StepStatus status;
        const std::string unfilled = unfilled_seats_message(ed, m, status.alarms);
        if (!unfilled.empty())
            log.message(unfilled);
        log.message("集計は終了しました");
        return status;
    }
    if (m < 0 || m >= kMethods)
        return failure(RunStep::Parameters, string_printf("集計方法%dはありません", m));
    // Methods 4 and 5 fill Fdn % of the seats first: a share outside 0..100
    // would elect more than the seats (or fewer than none). Methods 0 to 3
    // do not read it, and keep the one given for the reports to print.
    if (m >= 4 && !fdn_valid(settings.fdn))
        return refused(RunStep::Parameters, kInitialShareRefused, log);
    ed.Fdn = settings.fdn;
    ed.initial_seats = compute_initial_seats(ed.Fdn, ed.total_seats[ed.TY]);
    MethodParams params;
    params.initial_seats = ed.initial_seats;
    params.chosen_method = settings.chosen_method;
    params.fast_mode = !settings.step_logs;
    params.counts = settings.counts;
    const MethodStatus status = run_allocation_method(ed, m, params, log);
    if (!status.ran)
        return failure(RunStep::Tally, "the allocation did not run");
    // The alarms were logged as they arose; the seats stand.
    StepStatus done;
    done.alarms = status.alarms;
    return done;
}

std::string check_alarm_text(const CheckAlarm& alarm)
{
    const std::string slot =
        string_printf(alarm.check == Check::unfilled_seats ? "tally type %d: " : "method %d: ", alarm.slot);
    switch (alarm.check) {
    case Check::district_engine_twice:
        return slot + string_printf("the district engine picked %d candidates twice (ABC=)", alarm.found);
    case Check::party_engine_twice:
        return slot + string_printf("the party engine picked %d candidates twice (AGC=)", alarm.found);
    case Check::winner_count:
        return slot +
               string_printf("%d winners counted for %d seats (EditCAN=NG)", alarm.found, alarm.expected);
    case Check::trial_short:
        return slot + string_printf("a trial of %d seats elected %d on the district side and %d on the party "
                                    "side ((c0,c1,WST.Scn))",
                                    alarm.expected, alarm.found, alarm.other);
    case Check::common_overshoot:
        return slot + string_printf("%d common winners for %d seats (異常結果)", alarm.found, alarm.expected);
    case Check::unfilled_seats:
        return slot + string_printf("%d of %d seats filled (districts without a winner)", alarm.found,
                                    alarm.expected);
    }
    return slot;
}

} // namespace quorix
