// The batch runner's command line read in the process: each value read once
// into its typed option, an option given twice keeping its last value, and
// every refusal naming the value or the options that do not go together.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "app/batch/batch_options.h"
#include "data/shipped_elections.h"
#include "support/batch_support.h"
#include "support/test_support.h"

namespace quorix::batch {
namespace {

// The three ways a parse can end: options set when the line is accepted; options empty with error
// filled when it is refused; options empty with help true when the usage was asked for. Empty
// options alone do not tell a refusal from a request for help, so the tests look at help as well.
struct Parsed
{
    std::optional<Options> options;
    std::string error;
    bool help = false;
};

// Parses a command line of words between blanks (no word holds one).
Parsed parse(const std::string& line)
{
    // The first word stands where main's argv holds the program name, so the options under test
    // start at index 1.
    std::vector<std::string> words = {"quorix-batch"};
    for (const std::string& word : test::split(line, ' '))
        words.push_back(word);
    // Filled only once words is complete: the pointers lead into its strings, and a later
    // push_back could move those strings and leave the pointers dangling.
    std::vector<const char*> argv;
    for (const std::string& word : words)
        argv.push_back(word.c_str());
    Parsed parsed;
    // error and help are filled through references while the options come back as the result.
    // words and argv end with this function, so the tests read the result after the argument text
    // is gone.
    parsed.options = parse_arguments(static_cast<int>(argv.size()), argv.data(), parsed.error, parsed.help);
    return parsed;
}

// One refused line and its message. Both fields point at string literals, which live for the whole
// run, so copies of a row need no ownership.
struct Refused
{
    const char* line;
    const char* error; // the whole refusal
};

// GoogleTest finds this overload through the argument's namespace and prints the command line for
// a row. Without it the row would be shown as raw bytes, here two pointers.
void PrintTo(const Refused& c, std::ostream* os)
{
    *os << c.line;
}

// Adds nothing to the base class; it ties the row type to the test body and gives the table below
// a suite name to attach to.
class RefusedLines : public ::testing::TestWithParam<Refused>
{
};

// Runs once per row of the table below, so one wrong message does not hide the others.
TEST_P(RefusedLines, NameTheValueOrTheOptionsThatDoNotGoTogether)
{
    const Parsed parsed = parse(GetParam().line);
    // EXPECT is enough here, since nothing below reads the options; a line wrongly accepted still
    // reports its help flag and its error text.
    EXPECT_FALSE(parsed.options);
    EXPECT_FALSE(parsed.help);
    // The left side is a std::string, so this compares the characters and not the pointer. The
    // match is on the full text: rewording a message in the parser means changing its row here.
    EXPECT_EQ(parsed.error, GetParam().error);
}

// A value wrong on its own is refused with the option's name and a colon in front, as in "--cv: Cv
// must be"; options that clash get a message without that prefix. Some values pass the first check
// and fail a later one: with --method 3, chart slot 04 lies within 0..5 but beyond the slots 0 to
// 3 that the run fills, and it is quoted as typed, not as 4. Tests are numbered by position, so a
// row put in the middle renumbers those after it.
INSTANTIATE_TEST_SUITE_P(
    Batch, RefusedLines,
    ::testing::Values(
        Refused{"--type 3 --out o", "--type: --type must be a whole number 0..2, not '3'"},
        Refused{"--type 1 --type 3 --out o", "--type: --type must be a whole number 0..2, not '3'"},
        // Every value given is checked, not only the one kept.
        Refused{"--type 1 --cv 200 --cv 5 --out o", "--cv: Cv must be a whole number -1..99, not '200'"},
        Refused{"--type 1 --cv +3 --out o", "--cv: Cv must be a whole number -1..99, not '+3'"},
        Refused{"--type 1 --cv -2 --out o", "--cv: Cv must be a whole number -1..99, not '-2'"},
        Refused{"--type 1 --fdn 101 --out o", "--fdn: Fdn must be a whole number 0..100, not '101'"},
        Refused{"--type 1 --fdn 2.5 --out o", "--fdn: Fdn must be a whole number 0..100, not '2.5'"},
        Refused{"--type 0 --yr 4.01 --out o", "--yr: Yr must be a number 0..4 (such as 2.5), not '4.01'"},
        Refused{"--type 0 --yr 1e0 --out o", "--yr: Yr must be a number 0..4 (such as 2.5), not '1e0'"},
        Refused{"--type 0 --tally 5 --out o", "--tally: --tally must be a whole number 0..4, not '5'"},
        Refused{"--type 1 --method 6 --out o", "--method: --method must be a whole number 0..5, not '6'"},
        Refused{"--type 0 --election 20x4 --out o",
                "--election: --election must be a whole number 1000..9999, not '20x4'"},
        Refused{"--type 1 --chart-slot 6 --out o",
                "--chart-slot: --chart-slot must be a whole number 0..5, not '6'"},
        Refused{"--type 1 --sweep cv=0:100:1 --out o", "--sweep: the sweep of cv stays within -1..99"},
        Refused{"--type 1 --simulate 0 --noise 1 --seed 1 --out o",
                "--simulate: the number of draws is a whole number 1..1000000, not '0'"},
        Refused{"--type 1", "--type and --out are required"},
        Refused{"--out o", "--type and --out are required"},
        Refused{"--type 0 --cv 1 --out o", "--method, --cv and --fdn apply to types 1 and 2 only"},
        Refused{"--type 1 --tally 1 --method 2 --out o",
                "give --tally (type 0) or --method (types 1 and 2), not both"},
        Refused{"--type 1 --tally 1 --out o",
                "--tally applies to type 0 only; use --method for types 1 and 2"},
        Refused{"--type 1 --swing 1 --sweep swing=-1:1:1 --out o",
                "--sweep swing= sets the swing itself; leave out --swing"},
        Refused{"--type 1 --simulate 10 --sweep fdn=0:100:50 --out o",
                "give --simulate or --sweep, not both"},
        Refused{"--type 1 --simulate 10 --noise 1 --out o", "--simulate needs --noise SD and --seed S"},
        Refused{"--type 1 --seed 1 --out o",
                "--noise, --national-noise, --seed and --simulate-out apply to a simulation (--simulate)"},
        Refused{"--type 1 --threads 2 --out o",
                "--threads applies to a swing sweep (--sweep swing=) or a simulation (--simulate)"},
        // Electoral pacts: what can be checked before the election is loaded.
        Refused{"--type 1 --pact 2,3 --out o",
                "--pact, --transfer and --pacts apply to type 0 (the single-member districts), not type 1"},
        Refused{"--type 2 --transfer 3>4:50 --out o",
                "--pact, --transfer and --pacts apply to type 0 (the single-member districts), not type 2"},
        Refused{"--type 0 --pact 2,10 --out o",
                "--pact: --pact 2,10: code 10 (independents) cannot join a pact"},
        Refused{"--type 0 --pact 2,3:100.5 --out o",
                "--pact: --pact 2,3:100.5: the rate must be a percentage 0..100, not '100.5'"},
        Refused{"--type 0 --pact 2,3:-5 --out o",
                "--pact: --pact 2,3:-5: the rate must be a percentage 0..100, not '-5'"},
        Refused{"--type 0 --pact 2,3:82.125 --out o",
                "--pact: --pact 2,3:82.125: the rate takes at most two decimals, not '82.125'"},
        Refused{"--type 0 --pact 2,3@47 --out o", "--pact: --pact 2,3@47: unknown prefecture '47' (0..46, a "
                                                  "name such as 東京都, or a region such as 近畿)"},
        Refused{"--type 0 --pact 2,,3 --out o",
                "--pact: --pact 2,,3: a party is missing (codes or short names, comma separated)"},
        Refused{"--type 0 --transfer 3>4:50 --out o", "--transfer 3>4:50: no --pact holds its parties"},
        Refused{"--type 0 --tally 0 --pact 2,3 --out o",
                "--pact changes tally types 1, 3 and 4: --tally 0 runs none of them"},
        Refused{"--type 0 --pact 3,4 --transfer 3>4 --out o",
                "--transfer: --transfer 3>4: the form is FROM>TO:RATE, e.g. 4>3:46"},
        Refused{"--type 0 --pacts /nonexistent/pacts.txt --out o",
                "--pacts: --pacts /nonexistent/pacts.txt: the file cannot be read"},
        Refused{"--type 1 --cp932 --out o",
                "--sweep-out and --cp932 apply to a sweep (--sweep) (--cp932 also to --simulate)"},
        Refused{"--type 0 --sweep fdn=0:3:1 --out o",
                "type 0 sweeps yr only: cv and fdn apply to types 1 and 2"},
        Refused{"--type 1 --cv 2 --sweep cv=0:3:1 --out o",
                "--sweep sets Cv itself; leave out its own option"},
        Refused{"--type 2 --elections 1996:2026 --sweep swing=-1:1:1 --out o",
                "--elections runs the single-member elections: types 0 and 1, not type 2"},
        Refused{"--type 1 --elections 1996:2026 --out o", "--elections needs --sweep swing=FROM:TO:STEP"},
        Refused{"--type 1 --sweep fdn=0:100:50 --chart-slot 1 --out o",
                "--chart-slot chooses the method of a sweep chart (--sweep with --chart)"},
        Refused{"--type 1 --method 3 --sweep fdn=0:100:50 --chart c --chart-slot 04 --out o",
                "--chart-slot must be 0 to 3 (the slots the run fills), not '04'"},
        Refused{"--type 1 --out o --colour red", "The following arguments were not expected: red --colour"},
        // Polls, their models and the back-test.
        Refused{"--type 0 --poll 自民=30.125 --out o",
                "--poll: a poll share is a number of points 0..100 with at most two decimals, not '30.125'"},
        Refused{"--type 0 --poll 自民 --out o",
                "--poll: a poll is PARTY=SHARE,... such as 自民=30,立憲=18, not '自民'"},
        Refused{"--type 0 --poll @/nonexistent/poll.csv --out o",
                "--poll: the poll file '/nonexistent/poll.csv' cannot be read"},
        Refused{"--type 0 --poll-list 自民=30 --out o", "--poll-list needs --poll (the district shares)"},
        Refused{"--type 0 --swing-model transition --out o", "--swing-model applies to a poll (--poll)"},
        Refused{"--type 0 --poll 自民=30 --swing-model cube --out o",
                "--swing-model: the swing model is uniform, proportional or transition, not 'cube'"},
        Refused{"--type 0 --poll 自民=30 --poll-error 2 --out o",
                "--poll-error applies to a simulation around a poll (--simulate with --poll)"},
        Refused{"--type 0 --poll 自民=30 --simulate 10 --noise 1 --seed 1 --poll-error -1 --out o",
                "--poll-error: a poll error is a standard deviation in points, a number 0 or more, not '-1'"},
        Refused{"--type 0 --poll 自民=30 --elections 2017:2026 --sweep swing=-1:1:1 --out o",
                "--poll names the parties of one election; leave out --elections"},
        Refused{"--type 0 --poll 自民=30 --simulate 10 --noise 1 --seed 1 --national-noise 1 --out o",
                "--national-noise does not apply around a poll: its national error is --poll-error"},
        Refused{"--backtest 2024:2026", "--backtest needs --out"},
        Refused{"--backtest 2024:2026 --type 0 --out o",
                "--backtest runs type 0, tally 0 of the shipped elections with every swing model; it takes "
                "--out, --chart and --cp932 only"}));

// One accepted line with its own checks. A function per row lets each row look at just the fields
// its options touch, instead of spelling out a whole Options value.
struct Accepted
{
    const char* line;
    // Returns void because ASSERT macros leave with a plain return. A failed ASSERT inside a check
    // ends that check only, not the calling test.
    std::function<void(const Options&)> check;
};

// Prints the command line for a row, as for Refused; the raw bytes of a std::function would tell a
// reader nothing.
void PrintTo(const Accepted& c, std::ostream* os)
{
    *os << c.line;
}

class AcceptedLines : public ::testing::TestWithParam<Accepted>
{
};

TEST_P(AcceptedLines, GiveTheTypedOptions)
{
    const Parsed parsed = parse(GetParam().line);
    // ASSERT, because the lines below dereference the options. Streaming the error shows why a
    // line expected to pass was refused.
    ASSERT_TRUE(parsed.options) << parsed.error;
    // Holds for every row because each line ends with "--out o"; a new row must do the same. The
    // row that gives "--out x" first also proves here that the last value wins.
    EXPECT_EQ(parsed.options->out_dir, "o");
    GetParam().check(*parsed.options);
}

// The rows cover defaults, range ends, repeated options and the conversion from text to typed
// values. Where a check reads through an optional, most rows assert first that it is set, so a
// missing value fails the test instead of being dereferenced.
INSTANTIATE_TEST_SUITE_P(
    Batch, AcceptedLines,
    ::testing::Values(
        Accepted{"--type 0 --out o",
                 [](const Options& o) {
                     EXPECT_EQ(o.type, 0);
                     // Type 0 without --tally gets tally 4, while method, which belongs to types 1
                     // and 2, stays empty.
                     EXPECT_EQ(o.tally, 4);
                     EXPECT_EQ(o.method, std::nullopt);
                     EXPECT_EQ(o.yr, std::nullopt);
                     EXPECT_EQ(o.data_dir, "");
                     // slot() gives the tally for this type 0 line, 4; in the type 2 row further
                     // down it gives the method, 3.
                     EXPECT_EQ(o.slot(), 4);
                     EXPECT_FALSE(o.strict);
                 }},
        Accepted{"--type 2 --strict --out o", [](const Options& o) { EXPECT_TRUE(o.strict); }},
        Accepted{"--data d --type 1 --yr 0.25 --cv -1 --method 4 --fdn 100 --out o",
                 [](const Options& o) {
                     EXPECT_EQ(o.data_dir, "d");
                     EXPECT_EQ(o.type, 1);
                     // 0.25 is exact in binary, so comparing with == does not hang on rounding.
                     EXPECT_EQ(o.yr, 0.25);
                     // The lowest Cv allowed. It also shows that a word starting with a minus sign
                     // is taken as the value of --cv and not as another option.
                     EXPECT_EQ(o.cv, -1);
                     EXPECT_EQ(o.method, 4);
                     EXPECT_EQ(o.fdn, 100);
                     // The default tally of 4 is not filled in for type 1, so an empty tally means
                     // that none applies.
                     EXPECT_EQ(o.tally, std::nullopt);
                 }},
        // An option given twice keeps its last value.
        Accepted{"--type 2 --cv 5 --cv 99 --method 1 --method 3 --out x --out o",
                 [](const Options& o) {
                     // 99 is the top of the range -1..99; the earlier 5 is checked and then
                     // dropped.
                     EXPECT_EQ(o.cv, 99);
                     EXPECT_EQ(o.method, 3);
                     EXPECT_EQ(o.slot(), 3);
                 }},
        Accepted{"--type 1 --sweep fdn=0:100:50 --sweep Swing=-1:1:1 --threads 3 --out o",
                 [](const Options& o) {
                     // The two --sweep words are one option given twice, so the swing sweep
                     // replaces the fdn one and nothing of the latter remains. A swing sweep has
                     // its own field, and its name is accepted with a capital letter.
                     EXPECT_EQ(o.sweep, std::nullopt);
                     // Swings are held as whole hundredths, so -1:1:1 becomes -100, 0, 100, with
                     // both ends included.
                     EXPECT_EQ(o.swing_sweep, (std::vector<int32_t>{-100, 0, 100}));
                     EXPECT_EQ(o.threads, 3u);
                 }},
        Accepted{"--type 1 --method 3 --sweep cv=3:-1:-2 --sweep-out s.csv --cp932 --chart c --chart-slot 2 "
                 "--out o",
                 [](const Options& o) {
                     ASSERT_TRUE(o.sweep);
                     EXPECT_EQ(o.sweep->param, SweepParam::Cv);
                     // A negative step counts down and the end is included: 3, then 3-2=1, then
                     // 1-2=-1. The values are kept as text, not as numbers.
                     EXPECT_EQ(o.sweep->values, (std::vector<std::string>{"3", "1", "-1"}));
                     EXPECT_EQ(o.sweep_out, "s.csv");
                     EXPECT_TRUE(o.cp932);
                     EXPECT_EQ(o.chart, "c");
                     EXPECT_EQ(o.chart_slot, 2);
                 }},
        Accepted{"--type 1 --swing 0>3:2.5 --house --house-systems --out o",
                 [](const Options& o) {
                     // The form FROM>TO:AMOUNT carries two things: the amount, 2.5 held as 250
                     // hundredths, and the two party codes, checked below.
                     EXPECT_EQ(o.swing, 250);
                     ASSERT_TRUE(o.party_sides);
                     EXPECT_EQ(o.party_sides->of(0), SwingSide::From);
                     EXPECT_EQ(o.party_sides->of(3), SwingSide::To);
                     // A code named on neither side of the swing, such as 1 here, is reported as
                     // Neither.
                     EXPECT_EQ(o.party_sides->of(1), SwingSide::Neither);
                     EXPECT_TRUE(o.house);
                     EXPECT_TRUE(o.house_systems);
                 }},
        Accepted{"--type 0 --swing -1.5 --out o",
                 [](const Options& o) {
                     EXPECT_EQ(o.swing, -150);
                     // A bare amount names no parties, so the sides stay empty; the sign survives
                     // in -150.
                     EXPECT_EQ(o.party_sides, std::nullopt);
                 }},
        Accepted{"--type 1 --simulate 1000000 --noise 1.5 --national-noise 0.5 --seed 18446744073709551615 "
                 "--simulate-out s.csv --cp932 --house-system mmp --out o",
                 [](const Options& o) {
                     // The largest number of draws allowed, so the upper bound is inclusive.
                     EXPECT_EQ(o.draws, 1000000);
                     EXPECT_EQ(o.noise, 1.5);
                     EXPECT_EQ(o.national_noise, 0.5);
                     // This is 2^64-1, the largest 64-bit unsigned value. Reading the seed through
                     // a signed integer or a double would not keep it exactly.
                     EXPECT_EQ(o.seed, 18446744073709551615u);
                     EXPECT_EQ(o.simulate_out, "s.csv");
                     EXPECT_EQ(o.threads, 0u);
                     EXPECT_EQ(o.house_system, HouseSystem::Compensatory);
                 }},
        Accepted{"--type 1 --method 2 --elections 1996:2003 --sweep swing=-1:1:1 --out o",
                 [](const Options& o) {
                     ASSERT_TRUE(o.elections);
                     // The span is kept as its two end years, not expanded into a list of
                     // elections.
                     EXPECT_EQ(o.elections->from, 1996);
                     EXPECT_EQ(o.elections->to, 2003);
                     EXPECT_EQ(o.method, 2);
                 }},
        // Every --pact and --transfer is kept, in order; names wait for the election.
        Accepted{"--type 0 --tally 1 --pact 2,3,4,6 --pact 自民,1:50@東京都,27 --transfer 3>4:82.5 --out o",
                 [](const Options& o) {
                     // The first list holds the pacts and the second the transfers, each as the
                     // text typed. Commas inside a value do not split it: "自民,1:50@東京都,27" stays
                     // one entry.
                     EXPECT_EQ(o.pacts, (PactTexts{{"2,3,4,6", "自民,1:50@東京都,27"}, {"3>4:82.5"}}));
                 }},
        Accepted{"--election 2024 --type 0 --tally 0 --out o",
                 [](const Options& o) {
                     EXPECT_EQ(o.election, 2024);
                     EXPECT_EQ(o.tally, 0);
                     EXPECT_EQ(o.poll, std::nullopt);
                     EXPECT_EQ(o.swing_model, SwingModel::Uniform);
                 }},
        Accepted{
            "--election 2026 --type 0 --poll 自民=30,中道=20.5 --poll-list 自民=25 --swing-model Transition "
            "--out o",
            [](const Options& o) {
                ASSERT_TRUE(o.poll);
                // Shares become whole hundredths of a point, so 20.5 is 2050, while the party
                // names stay as typed and keep the order of the line.
                EXPECT_EQ(o.poll->district, (std::vector<PollEntry>{{"自民", 3000}, {"中道", 2050}}));
                EXPECT_EQ(o.poll->list, (std::vector<PollEntry>{{"自民", 2500}}));
                EXPECT_EQ(o.swing_model, SwingModel::Transition);
            }},
        Accepted{"--type 0 --poll 0=40 --simulate 100 --noise 0 --seed 3 --poll-error 1.5 --out o",
                 [](const Options& o) {
                     EXPECT_EQ(o.poll_error, 1.5);
                     // Without --poll-list the list shares stay empty; they are not copied from
                     // the district shares.
                     EXPECT_EQ(o.poll->list, std::nullopt);
                     EXPECT_EQ(o.draws, 100);
                 }},
        Accepted{"--backtest 2003:2026 --chart c --out o", [](const Options& o) {
                     ASSERT_TRUE(o.backtest);
                     EXPECT_EQ(o.backtest->from, 2003);
                     EXPECT_EQ(o.backtest->to, 2026);
                     // The line gives neither --type nor --tally: --backtest sets both itself. The
                     // tally is 0 here, not the 4 that a plain type 0 run gets.
                     EXPECT_EQ(o.type, 0);
                     EXPECT_EQ(o.tally, 0);
                     EXPECT_EQ(o.chart, "c");
                 }}));

TEST(BatchCommandLine, ASpanWithoutElectionsNamesTheShippedOnes)
{
    // The span is well formed and goes with its sweep, so the only ground for refusal is that no
    // election falls inside it.
    const Parsed parsed = parse("--type 1 --elections 3000:3001 --sweep swing=-1:1:1 --out o");
    EXPECT_FALSE(parsed.options);
    // The list of years comes from shipped_years, so shipping another election does not break this
    // expectation.
    EXPECT_EQ(parsed.error, "--elections 3000:3001: no shipped single-member election lies in it (" +
                                shipped_years(ElectionKind::SingleMember) + ")");
}

TEST(BatchCommandLine, APactsFileGivesItsOptionsBesideTheCommandLine)
{
    test::TempDir dir;
    // The file mixes a # line, an empty line and both ways of giving a value, "--transfer 3>4:82"
    // and "--transfer=4>3:46".
    test::write_bytes(dir.file("p.txt"), "# 2021\n--pact 3,4:90\n--transfer 3>4:82\n\n--transfer=4>3:46\n");
    // The path goes through parse, which splits at blanks, so the temporary directory's path must
    // not hold one. --pacts stands before --pact on purpose: the order checked below does not
    // follow their places on the line.
    const Parsed parsed = parse("--type 0 --pacts " + dir.file("p.txt") + " --pact 0,1 --out o");
    ASSERT_TRUE(parsed.options) << parsed.error;
    // The command line's options first, then the file's.
    EXPECT_EQ(parsed.options->pacts, (PactTexts{{"0,1", "3,4:90"}, {"3>4:82", "4>3:46"}}));

    test::write_bytes(dir.file("bad.txt"), "--pact 3,4\n--pact 5,10\n");
    const Parsed bad = parse("--type 0 --pacts " + dir.file("bad.txt") + " --out o");
    EXPECT_FALSE(bad.options);
    // The message nests: the option, the file, the line number, then the same wording that a bad
    // --pact gets on the command line.
    EXPECT_EQ(bad.error, "--pacts: --pacts " + dir.file("bad.txt") +
                             ": line 2: --pact 5,10: code 10 (independents) cannot join a pact");
}

TEST(BatchCommandLine, HelpIsAskedForAndTheUsageNamesEveryOption)
{
    // Without --help this line would be refused for its missing --out; asking for help comes
    // before that check.
    const Parsed parsed = parse("--type 1 --help");
    EXPECT_TRUE(parsed.help);
    EXPECT_FALSE(parsed.options);
    const std::string text = usage();
    // rfind with start 0 can match only at the very beginning, so this tests that the text starts
    // with the usage line.
    EXPECT_EQ(text.rfind("Usage: quorix-batch [--election YEAR]", 0), 0u);
    // Each name must open a line after two blanks and be followed by a blank or a line end.
    // Without that last condition "--house" would be found in "--house-systems" even if its own
    // entry were gone. The list is kept by hand, so a new option is checked only once its name is
    // added here.
    for (const char* option : {"--data",         "--election",  "--elections",      "--type",
                               "--yr",           "--cv",        "--tally",          "--method",
                               "--fdn",          "--out",       "--sweep",          "--sweep-out",
                               "--cp932",        "--chart",     "--chart-slot",     "--swing",
                               "--simulate",     "--noise",     "--national-noise", "--seed",
                               "--simulate-out", "--house",     "--house-systems",  "--house-system",
                               "--threads",      "--pact",      "--transfer",       "--pacts",
                               "--poll",         "--poll-list", "--swing-model",    "--poll-error",
                               "--backtest"})
        EXPECT_TRUE(text.find("\n  " + std::string(option) + " ") != std::string::npos ||
                    text.find("\n  " + std::string(option) + "\n") != std::string::npos)
            << option;
}

} // namespace
} // namespace quorix::batch
