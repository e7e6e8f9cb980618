/*
 * Turns a typed sweep range into a list of value texts, then runs the election once per text and
 * gathers the seats into a table. The parser checks form, range, direction and length in that
 * order; the runner reads each text back with the same strict reader before using it. One
 * parameter table gives both sides the key, the kind of number and the range. The runs follow one
 * another on a shared work record, so log lines and alarms arrive in sweep order. The first
 * refused value or failed run ends the sweep and leaves the earlier points in the table.
 */
#include "app/sweep.h"

#include <cmath>
#include <memory>

#include "data/run_parameters.h"
#include "data/text_format.h"
#include "data/whole_number.h"

namespace quorix {

namespace {

// Ties a parameter to the key typed before '=', its kind of number and its bounds. The bounds here
// serve the error texts; value_valid decides whether a value is accepted.
struct ParamInfo
{
    const char* key;
    SweepParam param;
    bool integer;
    double lowest;
    double highest;
};

// The ranges of the parameters are theirs (run_parameters.h).
const ParamInfo kParams[] = {
    {"yr", SweepParam::Yr, false, kLowestYr, kHighestYr},
    {"cv", SweepParam::Cv, true, kLowestCv, kHighestCv},
    {"fdn", SweepParam::Fdn, true, kLowestFdn, kHighestFdn},
};

// Whether a value lies in its parameter's range, by the parameter's own check.
bool value_valid(SweepParam param, double value)
{
    // The casts lose nothing for Cv and Fdn values that came through read_number as whole numbers.
    switch (param) {
    case SweepParam::Yr:
        return yr_valid(value);
    case SweepParam::Cv:
        return cv_valid(static_cast<int64_t>(value));
    case SweepParam::Fdn:
        return fdn_valid(static_cast<int64_t>(value));
    }
    return false;
}

std::string lower(std::string text)
{
    // Changes ASCII letters alone, whatever the locale, so "YR=0:1:0.5" finds the key "yr".
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return text;
}

// The whole text as a number by the strict reader: a whole number (at most a
// million either way, so that no step count overflows) or a decimal one.
std::optional<double> read_number(const std::string& text, bool integer)
{
    // Wider than the ranges of Cv and Fdn because STEP is read here too; FROM and TO are held to
    // the real range afterwards.
    constexpr int32_t kLargest = 1000000;
    if (integer) {
        const std::optional<int32_t> number = whole_number(text, -kLargest, kLargest);
        return number ? std::optional<double>(*number) : std::nullopt;
    }
    return decimal_number(text);
}

const ParamInfo& info_of(SweepParam param)
{
    for (const ParamInfo& info : kParams) {
        if (info.param == param)
            return info;
    }
    // Gives the reference something to refer to; the three enumerators each have a row and return
    // above.
    return kParams[0];
}

// A value of a sweep as parse_sweep writes it, read by the strict reader and
// held to its parameter's range; nullopt for anything else.
std::optional<double> swept_value(SweepParam param, const std::string& text)
{
    const std::optional<double> value = read_number(text, info_of(param).integer);
    return value && value_valid(param, *value) ? value : std::nullopt;
}

// Keeps empty parts: "0::5" gives three parts with an empty middle one, and a text without the
// separator gives one part. The caller counts the parts, so none may be dropped.
std::vector<std::string> split(const std::string& text, char separator)
{
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        const size_t at = text.find(separator, start);
        parts.push_back(text.substr(start, at == std::string::npos ? std::string::npos : at - start));
        if (at == std::string::npos)
            return parts;
        start = at + 1;
    }
}

} // namespace

const char* sweep_param_name(SweepParam param)
{
    switch (param) {
    case SweepParam::Yr:
        return "Yr";
    case SweepParam::Cv:
        return "Cv";
    case SweepParam::Fdn:
        return "Fdn";
    }
    return "";
}

std::optional<SweepValues> parse_sweep(const std::string& text, std::string& error)
{
    const size_t eq = text.find('=');
    // Without '=' the whole text becomes the key, so a bare "yr" would match a row; the test on eq
    // below still refuses it.
    const std::string key = lower(text.substr(0, eq));
    const ParamInfo* info = nullptr;
    for (const ParamInfo& candidate : kParams) {
        if (key == candidate.key)
            info = &candidate;
    }
    if (eq == std::string::npos || !info) {
        error = "a sweep is yr=FROM:TO:STEP, cv=FROM:TO:STEP or fdn=FROM:TO:STEP, not '" + text + "'";
        return std::nullopt;
    }
    const std::vector<std::string> parts = split(text.substr(eq + 1), ':');
    const char* kind = info->integer ? "whole numbers" : "numbers";
    std::optional<double> numbers[3];
    // With any other number of parts nothing is read and the numbers stay empty, so one error
    // covers both a wrong count and an unreadable number.
    for (size_t i = 0; i < 3 && parts.size() == 3; ++i)
        numbers[i] = read_number(parts[i], info->integer);
    if (!numbers[0] || !numbers[1] || !numbers[2]) {
        error = std::string("the sweep of ") + info->key + " takes FROM:TO:STEP, three " + kind + ", not '" +
                text.substr(eq + 1) + "'";
        return std::nullopt;
    }
    const double from = *numbers[0], to = *numbers[1], step = *numbers[2];
    // STEP is left out of the range check, since a downward sweep such as fdn=100:0:-5 needs a
    // negative one.
    if (!value_valid(info->param, from) || !value_valid(info->param, to)) {
        error = std::string("the sweep of ") + info->key + " stays within " + format_real(info->lowest) +
                ".." + format_real(info->highest);
        return std::nullopt;
    }
    // The product is negative when STEP leads away from TO: 0:100:-5 gives -500 and is refused.
    // Equal FROM and TO give 0, so any nonzero STEP passes and the sweep has one value.
    if (step == 0.0 || (to - from) * step < 0.0) {
        error = "the STEP of a sweep must be nonzero and lead from FROM to TO";
        return std::nullopt;
    }
    // A small allowance, so that 0:1:0.1 ends at 1 despite the binary fractions.
    const double steps = std::floor((to - from) / step + 1e-9);
    // Compared as a double before the cast below, because a tiny STEP could give a count that no
    // int holds. 0:100:5 makes 20 steps and 21 values; 0:100:30 makes 3 steps and ends at 90,
    // short of TO.
    if (steps + 1 > kMaxSweepValues) {
        error = "a sweep has at most " + std::to_string(kMaxSweepValues) + " values";
        return std::nullopt;
    }
    SweepValues sweep_range;
    sweep_range.param = info->param;
    const int count = static_cast<int>(steps) + 1;
    for (int i = 0; i < count; ++i) {
        // Each value from its index, not by adding up steps, so no error builds up.
        const double value = from + i * step;
        // Ten significant digits hide the binary error: 3 * 0.1 is written as 0.3, not
        // 0.30000000000000004.
        sweep_range.values.push_back(info->integer ? format_int(static_cast<int>(std::lround(value)))
                                                   : string_printf("%.10g", value));
    }
    return sweep_range;
}

bool run_sweep(const ElectionData& loaded, const SweepValues& sweep_range, const RunSettings& settings,
               LogSink& log, SweepTable& table, std::string& error, std::vector<SweepAlarm>* alarms)
{
    table.param = sweep_param_name(sweep_range.param);
    table.points.clear();
    // Type 0 is swept over Yr alone. The refusal comes before any run, with the points already
    // cleared.
    if (settings.type == 0 && sweep_range.param != SweepParam::Yr) {
        error = "the single-member election has no " + std::string(table.param) + " to sweep";
        return false;
    }
    table.points.reserve(sweep_range.values.size());
    auto work = std::make_unique<ElectionData>();
    for (const std::string& value : sweep_range.values) {
        // parse_sweep writes every value as a number of its parameter's kind
        // and range; values made otherwise are checked all the same.
        const std::optional<double> number = swept_value(sweep_range.param, value);
        if (!number) {
            const ParamInfo& info = info_of(sweep_range.param);
            error = std::string(table.param) + " " + value + ": no value of " + table.param + " " +
                    format_real(info.lowest) + ".." + format_real(info.highest);
            return false;
        }
        // A fresh copy for each value, so just the swept parameter differs and the others stay as
        // the caller set them.
        RunSettings run = settings;
        switch (sweep_range.param) {
        case SweepParam::Yr:
            run.params.yr = *number;
            break;
        case SweepParam::Cv:
            run.params.cv = static_cast<int32_t>(*number);
            break;
        case SweepParam::Fdn:
            run.params.fdn = static_cast<int32_t>(*number);
            break;
        }
        // Only the seats are read of the work record.
        run.counts = Counts::seats;
        const RunResult result = run_election(loaded, run, *work);
        // Replayed before the status is tested, so the log of a failed run reaches the caller too.
        replay_run_log(result, run, log);
        if (!result.ok()) {
            error = std::string(table.param) + " " + value + ": " + run_step_name(result.status.failed) +
                    " failed: " + result.status.reason;
            return false;
        }
        // Reached by successful runs only; a failed run has already returned, and its alarms are
        // not gathered here.
        if (alarms) {
            for (const CheckAlarm& alarm : result.status.alarms)
                alarms->push_back(SweepAlarm{value, alarm});
        }
        SweepPoint point;
        point.value_text = value;
        point.value = *number;
        point.seats = result.seats;
        table.points.push_back(point);
    }
    return true;
}

} // namespace quorix
