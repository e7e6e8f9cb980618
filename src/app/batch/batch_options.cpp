/*
 * Turns the command line of quorix-batch into one Options value or a refusal text. describe()
 * registers the options with CLI11, and the checks attached to them parse the typed text and store
 * the result in a shared Given while the line is being parsed. options_of() then compares the
 * stored values with each other in a chain of checks that copy what they accept into Options;
 * later checks read fields that earlier ones filled, so their order matters. --backtest leaves
 * that chain and builds its Options on its own. Parsing and the help text both go through
 * describe(), so an option added there reaches both.
 */
#include "app/batch/batch_options.h"

#include <CLI/CLI.hpp>

#include <fstream>
#include <functional>
#include <sstream>
#include <string_view>
#include <utility>

#include "alloc/methods.h"
#include "app/batch/batch_help.h"
#include "data/election_data.h"
#include "data/run_parameters.h"
#include "data/shipped_elections.h"
#include "data/text_file.h"
#include "data/text_format.h"
#include "data/whole_number.h"
#include "tally/simulation.h"
#include "tally/single_member.h"

namespace quorix::batch {

namespace {

// --swing S or --swing FROM>TO:S: the sides (the party form only) and the swing.
struct SwingOption
{
    // nullopt for the plain form S, which names no parties; check_scenario passes it on unchanged.
    std::optional<SwingSides> sides;
    // The integer that parse_swing returns, although the typed amount may be a decimal such as
    // 2.5.
    int32_t swing = 0;
};

// The values of the command line as given, each read once, by the check of
// its option while CLI11 parses the line (nullopt: not given). They are then
// checked against each other into the Options.
struct Given
{
    // Bound straight to their options, without a check. An empty string stands for not given, and
    // the later checks test for it with empty().
    std::string data_dir, out_dir;
    bool cp932 = false, house = false, house_systems = false;
    bool strict = false;
    // Optional rather than defaulted, because the checks must tell a typed value from a missing
    // one: --type 1 with --tally 4 is refused, --type 1 alone is not.
    std::optional<int32_t> election, type, tally, method, chart_slot;
    std::string chart_slot_text; // as typed, for the refusal of a slot the run does not fill
    std::optional<double> yr;
    std::optional<int32_t> cv, fdn;
    std::optional<YearRange> elections;
    std::string elections_text; // as typed, for the refusal of a span without elections
    bool sweep_given = false;   // --sweep, of a parameter or of the swing
    // Each --sweep clears this and swing_sweep before it reads its text, so at most one of the two
    // holds a value after the parse.
    std::optional<SweepValues> sweep;
    std::optional<std::vector<int32_t>> swing_sweep;
    std::optional<std::string> sweep_out, chart, simulate_out;
    std::optional<SwingOption> swing;
    std::optional<int32_t> draws;
    // A given 0 differs from not given: --national-noise 0 without --simulate is still refused,
    // which a plain double starting at 0 could not show.
    std::optional<double> noise, national_noise;
    std::optional<uint64_t> seed;
    std::optional<unsigned> threads;
    std::optional<HouseSystem> house_system;
    std::optional<PollInput> poll;
    std::optional<std::vector<PollEntry>> poll_list;
    std::optional<SwingModel> swing_model;
    std::optional<double> poll_error;
    std::optional<YearRange> backtest;
    PactTexts pacts; // --pact, --transfer, then the lines of --pacts FILE
};

// A reader of an option's text: the value, or nullopt with `error` naming the text.
template <class T>
using Reader = std::function<std::optional<T>(const std::string& text, std::string& error)>;

// The check of an option that stores the value it reads into `target`. CLI11
// runs it on every value given, in order, so an option given twice keeps its
// last value, and a refused one stops the parse with a message that names it.
template <class T> CLI::Validator reads_into(std::optional<T>& target, Reader<T> read, std::string name)
{
    // The lambda refers to `target`, so the Given that holds it must stay in place until the parse
    // has ended; `read` is copied into the lambda.
    return CLI::Validator(
        [&target, read](std::string& text) {
            // CLI11 takes an empty string as acceptance, so a reader that returns nullopt must
            // also fill `error`. Without a message the refused value would pass the check and the
            // option would look as if it had not been given.
            std::string error;
            target = read(text, error);
            return target ? std::string() : error;
        },
        "", std::move(name));
}

// The texts of an option that takes any text.
CLI::Validator text_into(std::optional<std::string>& target)
{
    // Accepts an empty text too. What that means is settled later: check_chart refuses it for
    // --chart, while an empty --sweep-out or --simulate-out reaches Options as the same "" that
    // stands for no name.
    return CLI::Validator(
        [&target](std::string& text) {
            target = text;
            return std::string();
        },
        "", "");
}

// Builds the shared refusal for whole numbers, so that the options word it alike. With the bounds
// of --election and the text 93 it gives: --election must be a whole number 1000..9999, not '93'.
std::string whole_refusal(const char* what, int32_t lowest, int32_t highest, const std::string& text)
{
    return std::string(what) + " must be a whole number " + std::to_string(lowest) + ".." +
           std::to_string(highest) + ", not '" + text + "'";
}

// A whole number lowest..highest (the strict reader: the whole text, no blanks).
CLI::Validator whole_into(std::optional<int32_t>& target, const char* what, int32_t lowest, int32_t highest)
{
    // `what` serves twice, as the name of the check and as the start of the refusal. The lambda
    // keeps only the pointer, so it must point to text that lives as long as the app, such as a
    // string literal.
    return reads_into<int32_t>(
        target,
        [what, lowest, highest](const std::string& text, std::string& error) {
            const std::optional<int32_t> value = whole_number(text, lowest, highest);
            if (!value)
                error = whole_refusal(what, lowest, highest, text);
            return value;
        },
        what);
}

// A run parameter given as a whole number: read by the strict reader and held
// to its range by the parameter's own check.
CLI::Validator parameter_into(std::optional<int32_t>& target, const char* what, bool (*valid)(int64_t),
                              int32_t lowest, int32_t highest)
{
    return reads_into<int32_t>(
        target,
        [what, valid, lowest, highest](const std::string& text, std::string& error) {
            // Two steps: the text must first be a whole number at all, then `valid` decides on its
            // range. `lowest` and `highest` only word the refusal, so they must agree with what
            // `valid` accepts.
            std::optional<int32_t> value = whole_number(text);
            if (!value || !valid(*value)) {
                error = whole_refusal(what, lowest, highest, text);
                // An out-of-range number has been read by now, so it is dropped here; otherwise
                // the caller would see a value and take it as accepted.
                value.reset();
            }
            return value;
        },
        what);
}

// Reads the Borda rate as a decimal and leaves the range to yr_valid. The refusal prints the
// bounds from the constants, so its text follows a change of kLowestYr or kHighestYr.
std::optional<double> read_yr(const std::string& text, std::string& error)
{
    std::optional<double> yr = decimal_number(text);
    if (!yr || !yr_valid(*yr)) {
        error = "Yr must be a number " + format_real(kLowestYr) + ".." + format_real(kHighestYr) +
                " (such as 2.5), not '" + text + "'";
        // A number that was read but lies out of range must not be returned beside an error,
        // because the caller judges by the value alone.
        yr.reset();
    }
    return yr;
}

// Splits the party form at its first '>' and the next ':', then reads the amount the same way for
// both forms. For 0>3:2.5 the arrow is at 1 and the colon at 3, so parse_party_swing gets 0>3 and
// parse_swing gets 2.5. Without a '>' the whole text is the amount. A refusal from either parser
// is passed on through `error`.
std::optional<SwingOption> read_swing_option(const std::string& text, std::string& error)
{
    SwingOption option;
    std::string_view amount = text;
    if (const size_t arrow = text.find('>'); arrow != std::string::npos) {
        // The search starts at the arrow, so a colon in front of it is not taken for the separator
        // but stays in the part that parse_party_swing judges.
        const size_t colon = text.find(':', arrow);
        if (colon == std::string::npos) {
            error = "the party form is FROM>TO:S, e.g. 0>3:2.5, not '" + text + "'";
            return std::nullopt;
        }
        option.sides = parse_party_swing(std::string_view(text).substr(0, colon), error);
        if (!option.sides)
            return std::nullopt;
        // Nothing after the colon gives an empty view, which parse_swing then has to judge. The
        // view points into `text` and is used only within this call.
        amount = std::string_view(text).substr(colon + 1);
    }
    const std::optional<int32_t> swing = parse_swing(amount, error);
    if (!swing)
        return std::nullopt;
    option.swing = *swing;
    return option;
}

// Whether a --sweep is the swing sweep (its key in any case).
bool is_swing_sweep(const std::string& text)
{
    // Without a '=' find returns npos and the key is the whole text. The size comparison below
    // then returns false, so a bare "swing" goes to parse_sweep and is judged there.
    const std::string_view key = std::string_view(text).substr(0, text.find('='));
    if (key.size() != 5 || text.size() == key.size())
        return false;
    for (size_t i = 0; i < key.size(); ++i) {
        // Setting bit 0x20 turns an ASCII capital into its small letter: 'S' is 0x53 and becomes
        // 0x73, 's'. SWING=, Swing= and swing= therefore all match. The length test above keeps
        // the index within the five letters.
        if ((key[i] | 0x20) != "swing"[i])
            return false;
    }
    return true;
}

// --sweep: the swing sweep or a sweep of yr, cv or fdn; the last one given counts.
CLI::Validator sweep_into(Given& given)
{
    return CLI::Validator(
        [&given](std::string& text) {
            std::string error;
            given.sweep_given = true;
            // Both results are cleared first because a later --sweep may be of the other kind. If
            // an earlier swing sweep stayed in place, a bad yr sweep after it would pass the final
            // test on the old value.
            given.sweep.reset();
            given.swing_sweep.reset();
            if (is_swing_sweep(text))
                given.swing_sweep = parse_swing_sweep(text, error);
            else
                given.sweep = parse_sweep(text, error);
            return given.sweep || given.swing_sweep ? std::string() : error;
        },
        "", "--sweep");
}

// --elections FROM:TO, kept with its text.
CLI::Validator elections_into(Given& given)
{
    return CLI::Validator(
        [&given](std::string& text) {
            std::string error;
            given.elections = parse_year_range(text, error);
            given.elections_text = text;
            return given.elections ? std::string() : error;
        },
        "", "--elections");
}

// --chart-slot N, kept with its text.
CLI::Validator chart_slot_into(Given& given)
{
    // The inner check reads and bounds the number and stores it in given.chart_slot; the outer one
    // holds a copy of it and adds the typed text.
    const CLI::Validator whole = whole_into(given.chart_slot, "--chart-slot", 0, kSlots - 1);
    return CLI::Validator(
        [&given, whole](std::string& text) {
            // The bound applied here is that of all slots. Which of them the run fills depends on
            // the type, --tally and --method, so check_chart narrows it once those are known, and
            // quotes this text if it refuses.
            given.chart_slot_text = text;
            return whole(text);
        },
        "", "--chart-slot");
}

// A reader of the scenario parsers (string_view in, the error they give).
template <class T> Reader<T> scenario_reader(std::optional<T> (*parse)(std::string_view, std::string&))
{
    // The wrapper turns a plain function into a Reader, so reads_into can deduce T from it. The
    // readers passed without it, such as read_yr, need T spelled out, because a function pointer
    // does not match std::function in deduction.
    return [parse](const std::string& text, std::string& error) { return parse(text, error); };
}

// --poll SHARES: PARTY=SHARE,... or @FILE (party,share[,list_share]).
std::optional<PollInput> read_poll_option(const std::string& text, std::string& error)
{
    // The empty test comes first because front() needs at least one character. An empty text thus
    // goes to parse_poll_shares, which gives the refusal.
    if (text.empty() || text.front() != '@') {
        std::optional<std::vector<PollEntry>> shares = parse_poll_shares(text, error);
        if (!shares)
            return std::nullopt;
        // Shares typed on the command line fill the district tier only. The list tier stays
        // nullopt, which is what lets check_poll accept a --poll-list beside them.
        return PollInput{*shares, std::nullopt};
    }
    const std::string path = text.substr(1);
    std::string bytes;
    if (!read_whole_file(path, bytes)) {
        error = "the poll file '" + path + "' cannot be read";
        return std::nullopt;
    }
    std::optional<PollInput> input = parse_poll_file(bytes, error);
    // The parser sees only the bytes, so the path is put in front of its message here.
    if (!input)
        error = path + ": " + error;
    return input;
}

// --poll-list SHARES: the same; of a file its share column.
std::optional<std::vector<PollEntry>> read_poll_list_option(const std::string& text, std::string& error)
{
    const std::optional<PollInput> input = read_poll_option(text, error);
    if (!input)
        return std::nullopt;
    // Only the district shares are taken, so list shares that a file may hold as well are dropped
    // here without a message.
    return input->district;
}

// Reads the value with the parser of the noise options but replaces its message, so that a refusal
// speaks of a poll error and not of noise.
std::optional<double> read_poll_error(std::string_view text, std::string& error)
{
    std::optional<double> value = parse_noise(text, error);
    if (!value)
        error = "a poll error is a standard deviation in points, a number 0 or more, not '" +
                std::string(text) + "'";
    return value;
}

// The options of polls and back-tests.
void describe_polls(CLI::App& app, Given& given)
{
    app.add_option("--poll", "national shares of the district tier (see below)")
        ->option_text("SHARES")
        ->check(reads_into<PollInput>(given.poll, read_poll_option, "--poll"));
    app.add_option("--poll-list", "national shares of the list tier (default: --poll's)")
        ->option_text("SHARES")
        ->check(reads_into<std::vector<PollEntry>>(given.poll_list, read_poll_list_option, "--poll-list"));
    app.add_option("--swing-model", "uniform (default), proportional or transition")
        ->option_text("MODEL")
        ->check(reads_into(given.swing_model, scenario_reader(parse_swing_model), "--swing-model"));
    app.add_option("--poll-error", "SD of each named party's national share in a simulation, points")
        ->option_text("SD")
        ->check(reads_into(given.poll_error, scenario_reader(read_poll_error), "--poll-error"));
    app.add_option("--backtest", "the models against the next real election (see below)")
        ->option_text("FROM:TO")
        ->check(reads_into(given.backtest, scenario_reader(parse_year_range), "--backtest"));
}

// The election, the type, its parameters and its slot.
void describe_run(CLI::App& app, Given& given)
{
    app.add_option("--data", given.data_dir, "folder of the source tables (default: the shipped ones)")
        ->option_text("DIR");
    // The check asks only for a four-digit year. The defaults in this help text are plain words; a
    // missing --election stays nullopt in Options.
    app.add_option("--election",
                   "the election of the type's kind (default 2014 for types 0 and 1,\n1993 for type 2)")
        ->option_text("YEAR")
        ->check(whole_into(given.election, "--election", 1000, 9999));
    app.add_option("--elections", "a time series: the swing sweep on every shipped "
                                  "single-member\nelection FROM to TO (see below)")
        ->option_text("FROM:TO")
        ->check(elections_into(given));
    app.add_option("--type", "0 = 2014 single-member districts, 1 = 2014 districts merged "
                             "into\nmulti-member districts, 2 = 1993 multi-member districts")
        ->option_text("N")
        ->check(whole_into(given.type, "--type", 0, kTypes - 1));
    app.add_option("--yr", "Borda rate, a number 0..4 (default: the type's, 2.5 or 0)")
        ->option_text("YR")
        ->check(reads_into<double>(given.yr, read_yr, "--yr"));
    app.add_option("--cv", "consolidation limit, a whole number -1..99, types 1 and 2\n"
                           "(default: the type's, 1 or -1)")
        ->option_text("CV")
        ->check(parameter_into(given.cv, "Cv", cv_valid, kLowestCv, kHighestCv));
    // The default named here is not set by CLI11: check_type_and_slot fills in 4 for a missing
    // --tally and 5 for a missing --method. Change the help text and those values together.
    app.add_option("--tally", "tally type 0..4 for type 0; T runs tallies 0 to T (default 4)")
        ->option_text("T")
        ->check(whole_into(given.tally, "--tally", 0, kTallyTypes - 1));
    app.add_option("--method", "allocation method 0..5 for types 1 and 2; M runs methods 0 to M\n(default 5)")
        ->option_text("M")
        ->check(whole_into(given.method, "--method", 0, kMethods - 1));
    app.add_option("--fdn", "initial share Fdn in percent, a whole number 0..100 (types 1 and\n"
                            "2; used by methods 4 and 5, printed in every report of these\n"
                            "types; default 50)")
        ->option_text("FDN")
        ->check(parameter_into(given.fdn, "Fdn", fdn_valid, kLowestFdn, kHighestFdn));
    app.add_option("--out", given.out_dir, "folder for the reports (created when missing)")
        ->option_text("OUTDIR");
    app.add_flag("--strict", given.strict,
                 "a check alarm of the run fails it: exit 5, no report written\n(default: a warning)");
}

// The sweeps, the charts and the scenario analyses.
void describe_analyses(CLI::App& app, Given& given)
{
    // One option serves two kinds of sweep: sweep_into looks at the key in front of the '=' and
    // stores either a parameter sweep or a swing sweep.
    app.add_option("--sweep", "a parameter sweep (see below)")
        ->option_text("PARAM=FROM:TO:STEP")
        ->check(sweep_into(given));
    app.add_option("--sweep-out", "the sweep table's file")
        ->option_text("FILE")
        ->check(text_into(given.sweep_out));
    app.add_flag("--cp932", given.cp932, "the sweep table in code page 932");
    app.add_option("--chart", "a chart (see below)")->option_text("FILE")->check(text_into(given.chart));
    app.add_option("--chart-slot", "the method of the sweep chart")
        ->option_text("N")
        ->check(chart_slot_into(given));
    app.add_option("--swing", "a uniform swing (see below)")
        ->option_text("[FROM>TO:]S")
        ->check(reads_into<SwingOption>(given.swing, read_swing_option, "--swing"));
    app.add_option("--simulate", "simulated elections (see below)")
        ->option_text("N")
        ->check(reads_into(given.draws, scenario_reader(parse_draw_count), "--simulate"));
    app.add_option("--noise", "district swing SD of a simulation, points")
        ->option_text("SD")
        ->check(reads_into(given.noise, scenario_reader(parse_noise), "--noise"));
    app.add_option("--national-noise", "national swing SD of a simulation, points")
        ->option_text("SD2")
        ->check(reads_into(given.national_noise, scenario_reader(parse_noise), "--national-noise"));
    app.add_option("--seed", "seed of a simulation")
        ->option_text("S")
        ->check(reads_into(given.seed, scenario_reader(parse_seed), "--seed"));
    app.add_option("--simulate-out", "the simulation table's file")
        ->option_text("FILE")
        ->check(text_into(given.simulate_out));
    app.add_flag("--house", given.house, "the whole House of the run: house.csv, house_summary.csv");
    app.add_flag("--house-systems", given.house_systems,
                 "the House under the four systems: house_systems.csv,\nhouse_systems_summary.csv");
    app.add_option("--house-system",
                   "the system of the House columns of sweeps and simulations\n(default 並立制)")
        ->option_text("NAME")
        ->check(reads_into(given.house_system, scenario_reader(parse_house_system), "--house-system"));
    app.add_option("--threads", "threads of a swing sweep or simulation")
        ->option_text("N")
        ->check(reads_into(given.threads, scenario_reader(parse_thread_count), "--threads"));
}

// --pact and --transfer: every text given is kept (the option repeats).
CLI::Validator pact_text_into(std::vector<std::string>& target, bool (*check)(std::string_view, std::string&),
                              std::string name)
{
    return CLI::Validator(
        [&target, check](std::string& text) {
            std::string error;
            // The text is only checked here and then stored as typed, not as a parsed value; a
            // refused text is not added to the list.
            if (!check(text, error))
                return error;
            target.push_back(text);
            return std::string();
        },
        "", std::move(name));
}

// --pacts FILE: the --pact and --transfer lines of the file.
CLI::Validator pacts_file_into(PactTexts& target)
{
    return CLI::Validator(
        [&target](std::string& path) {
            // Binary mode passes the bytes on as they are, line endings included, so
            // read_pacts_file_text sees the same text on every platform.
            std::ifstream file(path, std::ios::binary);
            std::ostringstream text;
            if (!file || !(text << file.rdbuf()))
                return "--pacts " + path + ": the file cannot be read";
            std::string error;
            const std::optional<PactTexts> texts = read_pacts_file_text(text.str(), error);
            if (!texts)
                return "--pacts " + path + ": " + error;
            // Appended only after the whole file has been accepted, behind what is already there,
            // so several --pacts files and the typed options add up instead of replacing each
            // other.
            target.pacts.insert(target.pacts.end(), texts->pacts.begin(), texts->pacts.end());
            target.transfers.insert(target.transfers.end(), texts->transfers.begin(), texts->transfers.end());
            return std::string();
        },
        "", "--pacts");
}

// The electoral pacts of type 0.
void describe_pacts(CLI::App& app, Given& given)
{
    // These three options override the TakeLast default, since each use adds to the pacts. CLI11
    // processes options in the order they were added, not as typed, so --pacts has to stay last
    // for its lines to follow those of --pact and --transfer.
    app.add_option("--pact", "an electoral pact of type 0, repeatable (see below)")
        ->option_text("CODES[:RATE][@PREFS]")
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll)
        ->check(pact_text_into(given.pacts.pacts, check_pact_text, "--pact"));
    app.add_option("--transfer", "the rate of one pair of a pact, repeatable (see below)")
        ->option_text("FROM>TO:RATE")
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll)
        ->check(pact_text_into(given.pacts.transfers, check_transfer_text, "--transfer"));
    app.add_option("--pacts", "the --pact and --transfer options from a file, one a line")
        ->option_text("FILE")
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll)
        ->check(pacts_file_into(given.pacts));
}

// Every option of the command line, in the order of --help.
void describe(CLI::App& app, Given& given)
{
    // CLI11 copies these defaults into an option when it is added, so this line must come before
    // the describe calls. Without it, an option given twice would be an error instead of keeping
    // its last value.
    app.option_defaults()->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
    describe_help(app);
    describe_run(app, given);
    describe_analyses(app, given);
    describe_polls(app, given);
    describe_pacts(app, given);
}

// The election type and its slot: --tally for type 0, --method for the
// others, and the parameters each type takes.
bool check_type_and_slot(const Given& given, Options& options, std::string& error)
{
    if (options.out_dir.empty() || !given.type) {
        error = "--type and --out are required";
        return false;
    }
    options.type = *given.type;
    if (given.tally && given.method) {
        error = "give --tally (type 0) or --method (types 1 and 2), not both";
        return false;
    }
    if (options.type == 0) {
        // Reads cv and fdn from Options, not from Given, so options_of must have copied them
        // before this check runs.
        if (given.method || options.cv || options.fdn) {
            error = "--method, --cv and --fdn apply to types 1 and 2 only";
            return false;
        }
        // The slot is an upper end, not a choice of one: a missing --tally means 4, which runs
        // tallies 0 to 4.
        options.tally = given.tally.value_or(4);
        return true;
    }
    if (given.tally) {
        error = "--tally applies to type 0 only; use --method for types 1 and 2";
        return false;
    }
    options.method = given.method.value_or(5);
    return true;
}

// --simulate and the options of a simulation.
bool check_simulation(const Given& given, Options& options, std::string& error)
{
    if (given.draws) {
        // sweep_given covers both kinds of sweep, so this one test rules out a simulation beside a
        // parameter sweep or a swing sweep.
        if (given.sweep_given) {
            error = "give --simulate or --sweep, not both";
            return false;
        }
        options.draws = given.draws;
        // These two have no default: the run needs a spread for the districts and a seed. The
        // national noise may be left out and then counts as 0.
        if (!given.noise || !given.seed) {
            error = "--simulate needs --noise SD and --seed S";
            return false;
        }
        options.noise = *given.noise;
        options.national_noise = given.national_noise.value_or(0.0);
        options.seed = *given.seed;
        options.simulate_out = given.simulate_out.value_or("");
    } else if (given.noise || given.national_noise || given.seed || given.simulate_out) {
        error = "--noise, --national-noise, --seed and --simulate-out apply to a simulation (--simulate)";
        return false;
    }
    return true;
}

// --swing, --sweep swing=, --simulate and their options: how they go together.
bool check_scenario(const Given& given, Options& options, std::string& error)
{
    if (given.swing) {
        options.party_sides = given.swing->sides;
        options.swing = given.swing->swing;
    }
    if (given.swing_sweep) {
        // Set before the refusals so that the checks behind this one can ask Options whether a
        // swing sweep runs; a refusal discards the Options anyway.
        options.swing_sweep = given.swing_sweep;
        if (given.swing) {
            error = "--sweep swing= sets the swing itself; leave out --swing";
            return false;
        }
    }
    // Must come before the test of --threads, because it is what fills options.draws.
    if (!check_simulation(given, options, error))
        return false;
    if (given.threads) {
        if (!options.swing_sweep && !options.draws) {
            error = "--threads applies to a swing sweep (--sweep swing=) or a simulation (--simulate)";
            return false;
        }
        options.threads = *given.threads;
    }
    return true;
}

// A sweep of Yr, Cv or Fdn (the swing sweep is the scenarios'), and the
// options of the sweep tables.
bool check_parameter_sweep(const Given& given, Options& options, std::string& error)
{
    // A swing sweep has been accepted by check_scenario already, so only its table's file name is
    // left to take over. Yr, Cv and Fdn may be set beside it, since it changes none of them.
    if (options.swing_sweep) {
        options.sweep_out = given.sweep_out.value_or("");
        return true;
    }
    if (!given.sweep) {
        // No sweep at all. --cp932 still has a use with a simulation, --sweep-out has none, so
        // --simulate with --sweep-out is refused here.
        if (given.sweep_out || (options.cp932 && !options.draws)) {
            error = "--sweep-out and --cp932 apply to a sweep (--sweep) (--cp932 also to --simulate)";
            return false;
        }
        return true;
    }
    options.sweep = given.sweep;
    const SweepParam param = options.sweep->param;
    if (options.type == 0 && param != SweepParam::Yr) {
        error = "type 0 sweeps yr only: cv and fdn apply to types 1 and 2";
        return false;
    }
    // A swept parameter takes its values from the sweep, so a fixed value for the same one would
    // contradict it. The others may be fixed: --sweep yr=... together with --cv 5 passes for type
    // 1.
    if ((param == SweepParam::Yr && options.yr) || (param == SweepParam::Cv && options.cv) ||
        (param == SweepParam::Fdn && options.fdn)) {
        error = std::string("--sweep sets ") + sweep_param_name(param) + " itself; leave out its own option";
        return false;
    }
    options.sweep_out = given.sweep_out.value_or("");
    return true;
}

// --elections FROM:TO: the swing sweep on every shipped single-member
// election of the span; refused before anything is written when none lies in it.
bool check_series(const Given& given, Options& options, std::string& error)
{
    if (!given.elections)
        return true;
    if (options.type == 2) {
        error = "--elections runs the single-member elections: types 0 and 1, not type 2";
        return false;
    }
    // Relies on check_scenario having filled swing_sweep; a sweep of yr, cv or fdn does not count
    // here.
    if (!options.swing_sweep) {
        error = "--elections needs --sweep swing=FROM:TO:STEP";
        return false;
    }
    // Both would name one source of data, while a series takes its elections from the span.
    if (given.election || !given.data_dir.empty()) {
        error = "--elections loads each shipped election itself; leave out --election and --data";
        return false;
    }
    if (given.sweep_out) {
        error =
            "--elections writes seat_vote_series.csv and seat_vote_series_summary.csv; leave out --sweep-out";
        return false;
    }
    // The span may be well formed and still hold no election. The refusal quotes the text as typed
    // and lists the years that exist.
    if (single_member_years(*given.elections).empty()) {
        error = "--elections " + given.elections_text + ": no shipped single-member election lies in it (" +
                shipped_years(ElectionKind::SingleMember) + ")";
        return false;
    }
    options.elections = given.elections;
    return true;
}

// --chart and --chart-slot: the slot of a sweep chart is one the run fills.
bool check_chart(const Given& given, Options& options, std::string& error)
{
    options.chart = given.chart;
    if (options.chart && options.chart->empty()) {
        error = "--chart needs a file name";
        return false;
    }
    if (!given.chart_slot)
        return true;
    // Only a parameter sweep that also draws a chart has a method to choose. The two messages
    // separate the scenario charts, which show every method, from a missing --sweep or --chart.
    if (!options.sweep || !options.chart) {
        if (options.swing_sweep || options.draws)
            error = "--chart-slot applies to the yr, cv and fdn sweeps: the seat-vote and simulation "
                    "charts show every method";
        else
            error = "--chart-slot chooses the method of a sweep chart (--sweep with --chart)";
        return false;
    }
    // options.slot() depends on the tally or method that check_type_and_slot settled. If it is 2,
    // slots 0, 1 and 2 pass and 3 is refused, although 3 may have been within the bound at the
    // parse.
    if (*given.chart_slot > options.slot()) {
        error = "--chart-slot must be 0 to " + std::to_string(options.slot()) +
                " (the slots the run fills), not '" + given.chart_slot_text + "'";
        return false;
    }
    options.chart_slot = given.chart_slot;
    return true;
}

// --poll, --poll-list, --swing-model and --poll-error: how they go together.
bool check_poll(const Given& given, Options& options, std::string& error)
{
    // This refusal comes first because the next test reads given.poll through its pointer and
    // needs a poll to be there.
    if (given.poll_list && !given.poll) {
        error = "--poll-list needs --poll (the district shares)";
        return false;
    }
    if (given.poll_list && given.poll->list) {
        error = "the poll file gives the list shares; leave out --poll-list";
        return false;
    }
    if (given.swing_model && !given.poll) {
        error = "--swing-model applies to a poll (--poll)";
        return false;
    }
    // Needs both parts: a poll to set the national shares and a simulation to vary them. A poll
    // without --simulate has no draws for the error to act on.
    if (given.poll_error && !(given.poll && given.draws)) {
        error = "--poll-error applies to a simulation around a poll (--simulate with --poll)";
        return false;
    }
    // Around a poll the national spread comes from --poll-error, so a second one is refused.
    // --noise is still required, because check_simulation asks for it in every simulation.
    if (given.poll && given.national_noise) {
        error = "--national-noise does not apply around a poll: its national error is --poll-error";
        return false;
    }
    if (given.poll && given.elections) {
        error = "--poll names the parties of one election; leave out --elections";
        return false;
    }
    options.poll = given.poll;
    // Overwrites nothing, since a poll that brings its own list shares together with --poll-list
    // was refused above. With neither, the list stays nullopt.
    if (options.poll && given.poll_list)
        options.poll->list = given.poll_list;
    options.swing_model = given.swing_model.value_or(SwingModel::Uniform);
    options.poll_error = given.poll_error.value_or(0.0);
    return true;
}

// --backtest FROM:TO runs the shipped elections itself (type 0, tally 0) with
// every model: it takes --out, --chart and --cp932 only.
std::optional<Options> backtest_options(const Given& given, std::string& error)
{
    if (given.out_dir.empty()) {
        error = "--backtest needs --out";
        return std::nullopt;
    }
    if (given.type || given.tally || given.method || given.election || !given.data_dir.empty() ||
        given.elections || given.poll || given.poll_list || given.swing_model || given.draws ||
        given.sweep_given || given.swing || given.house || given.house_systems || given.yr || given.noise ||
        given.seed || given.threads || given.poll_error || !given.pacts.empty()) {
        error = "--backtest runs type 0, tally 0 of the shipped elections with every swing model; it "
                "takes --out, --chart and --cp932 only";
        return std::nullopt;
    }
    // Starts from default Options, since the chain in options_of is not run. Type and tally are
    // set here because --type and --tally are refused above instead of being required.
    Options options;
    options.out_dir = given.out_dir;
    options.type = 0;
    options.tally = 0;
    options.cp932 = given.cp932;
    options.chart = given.chart;
    options.backtest = given.backtest;
    return options;
}

// The pacts apply to the single-member tally of type 0, and a pair rate to a pact.
bool check_pacts_given(const Given& given, Options& options, std::string& error)
{
    if (given.pacts.empty())
        return true;
    if (options.type != 0) {
        error = "--pact, --transfer and --pacts apply to type 0 (the single-member districts), not type " +
                std::to_string(options.type);
        return false;
    }
    // Reached only when --tally 0 was typed, as a missing --tally has become 4 by now.
    if (options.tally == 0) {
        error = "--pact changes tally types 1, 3 and 4: --tally 0 runs none of them";
        return false;
    }
    // Here the texts hold transfers but no pact. A pair rate only refines a pact, so the first
    // transfer is named in the refusal.
    if (given.pacts.pacts.empty()) {
        error = "--transfer " + given.pacts.transfers.front() + ": no --pact holds its parties";
        return false;
    }
    options.pacts = given.pacts;
    return true;
}

// The options of the values given, checked against each other in the order
// of their refusals.
std::optional<Options> options_of(const Given& given, std::string& error)
{
    // Tested before anything else because a back-test does not need --type, which the first check
    // of the chain would demand.
    if (given.backtest)
        return backtest_options(given, error);
    Options options;
    options.data_dir = given.data_dir;
    options.out_dir = given.out_dir;
    options.cp932 = given.cp932;
    options.house = given.house;
    options.house_systems = given.house_systems;
    options.strict = given.strict;
    // Sets the default that the help text of --house-system names; the two must be changed
    // together.
    options.house_system = given.house_system.value_or(HouseSystem::Parallel);
    options.yr = given.yr;
    options.cv = given.cv;
    options.fdn = given.fdn;
    options.election = given.election;
    // The || stops at the first refusal, so `error` holds that one message. The order also carries
    // data: the type and slot come first for the checks that depend on them, and check_scenario
    // fills swing_sweep and draws for the sweep, series and chart checks. Moving a check can make
    // it read a field that is still unset.
    if (!check_type_and_slot(given, options, error) || !check_scenario(given, options, error) ||
        !check_parameter_sweep(given, options, error) || !check_series(given, options, error) ||
        !check_chart(given, options, error) || !check_pacts_given(given, options, error) ||
        !check_poll(given, options, error))
        return std::nullopt;
    return options;
}

} // namespace

// Three outcomes: the Options; nullopt with `help` true when the help was asked for; or nullopt
// with `help` false and the reason in `error`. A caller has to look at `help` before it prints
// `error`, which is not written when help was asked for.
std::optional<Options> parse_arguments(int argc, const char* const* argv, std::string& error, bool& help)
{
    help = false;
    CLI::App app("", "quorix-batch");
    Given given;
    describe(app, given);
    try {
        // The checks fill `given` during this call. CLI11 reports a refused value, an unknown
        // option and the call for help alike by throwing. CallForHelp derives from ParseError, so
        // its handler has to stand first, or a request for help would end up as an error.
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        help = true;
        return std::nullopt;
    } catch (const CLI::ParseError& e) {
        error = e.what();
        return std::nullopt;
    }
    return options_of(given, error);
}

// Builds the same app as parse_arguments and returns its help without parsing anything. The Given
// stays unused, but describe() needs one for its checks to refer to.
std::string usage()
{
    CLI::App app("", "quorix-batch");
    Given given;
    describe(app, given);
    return app.help();
}

} // namespace quorix::batch
