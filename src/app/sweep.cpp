/*
 * Parses a sweep text into a list of value texts and runs the election once for each. parse_sweep
 * checks the key, the three numbers, the range and the count before it builds a value, so
 * run_sweep can convert the texts back without checking them again. The runs share one work
 * record, and their seats are gathered in the order of the values.
 */
#include "app/sweep.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <memory>

#include "data/text_format.h"

namespace quorix {

namespace {

struct ParamInfo
{
    const char* key;
    SweepParam param;
    bool integer;
    double lowest;
    double highest;
};

// The keys are in lower case because parse_sweep lowers the typed key before comparing. Both
// bounds are allowed values.
const ParamInfo kParams[] = {
    {"yr", SweepParam::Yr, false, 0.0, 4.0},
    {"cv", SweepParam::Cv, true, -1.0, 99.0},
    {"fdn", SweepParam::Fdn, true, 0.0, 100.0},
};

std::string lower(std::string text)
{
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return text;
}

// The whole text as a number (an integer when asked); nothing else may follow.
bool read_number(const std::string& text, bool integer, double& value)
{
    // strtol and strtod would skip leading blanks, so these are refused beforehand.
    if (text.empty() || text.front() == ' ' || text.front() == '\t')
        return false;
    // The conversions set errno on overflow but do not clear it, so an older error would reject a
    // good number.
    errno = 0;
    char* end = nullptr;
    if (integer) {
        const long number = std::strtol(text.c_str(), &end, 10);
        // A text without digits, such as "+", leaves end at its start and fails here as well.
        if (errno != 0 || *end != '\0' || number < -1000000 || number > 1000000)
            return false;
        value = static_cast<double>(number);
        return true;
    }
    const double number = std::strtod(text.c_str(), &end);
    // strtod also accepts "nan" and "inf", which are refused here.
    if (errno != 0 || *end != '\0' || !std::isfinite(number))
        return false;
    value = number;
    return true;
}

// Empty parts are kept: "0::5" gives three parts, the middle one empty, and "0:100" gives two. The
// caller's count and number checks then refuse both.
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
    const std::string key = lower(text.substr(0, eq));
    const ParamInfo* info = nullptr;
    for (const ParamInfo& candidate : kParams) {
        if (key == candidate.key)
            info = &candidate;
    }
    // Without an "=" the key is the whole text, so a bare "fdn" finds its entry and is refused
    // only by the test of eq.
    if (eq == std::string::npos || !info) {
        error = "a sweep is yr=FROM:TO:STEP, cv=FROM:TO:STEP or fdn=FROM:TO:STEP, not '" + text + "'";
        return std::nullopt;
    }
    const std::vector<std::string> parts = split(text.substr(eq + 1), ':');
    const char* kind = info->integer ? "whole numbers" : "numbers";
    double from = 0.0, to = 0.0, step = 0.0;
    if (parts.size() != 3 || !read_number(parts[0], info->integer, from) ||
        !read_number(parts[1], info->integer, to) || !read_number(parts[2], info->integer, step)) {
        error = std::string("the sweep of ") + info->key + " takes FROM:TO:STEP, three " + kind + ", not '" +
                text.substr(eq + 1) + "'";
        return std::nullopt;
    }
    if (from < info->lowest || from > info->highest || to < info->lowest || to > info->highest) {
        error = std::string("the sweep of ") + info->key + " stays within " + format_real(info->lowest) +
                ".." + format_real(info->highest);
        return std::nullopt;
    }
    // The product is negative when STEP points away from TO. With FROM equal to TO it is zero, so
    // that any nonzero STEP gives the one value FROM.
    if (step == 0.0 || (to - from) * step < 0.0) {
        error = "the STEP of a sweep must be nonzero and lead from FROM to TO";
        return std::nullopt;
    }
    // A small allowance, so that 0:1:0.1 ends at 1 despite the binary fractions.
    const double steps = std::floor((to - from) / step + 1e-9);
    // Compared as a double, before the cast to int, so a tiny STEP cannot overflow the count.
    if (steps + 1 > kMaxSweepValues) {
        error = "a sweep has at most " + std::to_string(kMaxSweepValues) + " values";
        return std::nullopt;
    }
    SweepValues sweep_range;
    sweep_range.param = info->param;
    // 0:100:5 has 20 steps and 21 values. 0:100:30 has 3 whole steps, giving 0, 30, 60 and 90, so
    // TO itself need not be reached.
    const int count = static_cast<int>(steps) + 1;
    for (int i = 0; i < count; ++i) {
        // Each value from its index, not by adding up steps, so no error builds up.
        const double value = from + i * step;
        // Ten significant digits hide the binary remainder: 3 * 0.1 is written as 0.3.
        sweep_range.values.push_back(info->integer ? format_int(static_cast<int>(std::lround(value)))
                                                   : string_printf("%.10g", value));
    }
    return sweep_range;
}

bool run_sweep(const ElectionData& loaded, const SweepValues& sweep_range, const RunSettings& settings,
               LogSink& log, SweepTable& table, std::string& error)
{
    table.param = sweep_param_name(sweep_range.param);
    table.points.clear();
    // Checked before any run starts, so the table stays empty on this error.
    if (settings.type == 0 && sweep_range.param != SweepParam::Yr) {
        error = "the single-member election has no " + std::string(table.param) + " to sweep";
        return false;
    }
    table.points.reserve(sweep_range.values.size());
    auto work = std::make_unique<ElectionData>();
    for (const std::string& value : sweep_range.values) {
        // parse_sweep wrote every value as a number of its parameter's kind and range.
        RunSettings run = settings;
        switch (sweep_range.param) {
        case SweepParam::Yr:
            run.params.yr = std::strtod(value.c_str(), nullptr);
            break;
        case SweepParam::Cv:
            run.params.cv = static_cast<int32_t>(std::strtol(value.c_str(), nullptr, 10));
            break;
        case SweepParam::Fdn:
            run.params.fdn = static_cast<int32_t>(std::strtol(value.c_str(), nullptr, 10));
            break;
        }
        // Only the seats are read of the work record.
        run.counts = Counts::seats;
        const RunResult result = run_election(loaded, run, *work);
        // The log is replayed before the status is tested, so the messages of a failed run are
        // shown too.
        replay_run_log(result, run, log);
        if (!result.ok()) {
            error = std::string(table.param) + " " + value + ": " + run_step_name(result.status.failed) +
                    " failed: " + result.status.reason;
            return false;
        }
        SweepPoint point;
        point.value_text = value;
        point.value = c_atof(value);
        point.seats = result.seats;
        table.points.push_back(point);
    }
    return true;
}

} // namespace quorix
