/*
 * Builds the help text of the batch runner and hands it to CLI11. The text has three sources: the
 * synopsis and description come from a formatter, the list of options from what is registered on
 * the app, and the long closing part from a constant. The years of the shipped elections are
 * fetched from the data layer whenever the description is built, while the rest is fixed text that
 * has to be edited by hand when the behaviour it tells of changes. describe_help ties the parts to
 * the app and has to run before the app prints its help.
 */
#include "app/batch/batch_help.h"

#include <CLI/CLI.hpp>

#include <memory>
#include <string>

#include "data/shipped_elections.h"

namespace quorix::batch {

namespace {

// The shipped elections by the kind the election types need, from the data
// layer's list: "types 0, 1  1996, 2000, ...".
std::string shipped_years_lines()
{
    // Both labels are padded to 14 characters, so the two lists of years start in the same column.
    // The closing line break is needed too: description() goes on with its next sentence directly
    // after this text, which would otherwise run on behind the last year.
    return "  types 0, 1  " + shipped_years(ElectionKind::SingleMember) + "\n" + "  type 2      " +
           shipped_years(ElectionKind::MultiMember) + "\n";
}

// The part of the help between the synopsis and the list of options. It is a function and not a
// constant like kFooter because the lists of years are put in at run time; an election added to
// the data layer's list shows up here without an edit. The years named in the sentences
// themselves, such as 2014 and 1993 for the default tables, are fixed and do not follow that list.
std::string description()
{
    // Neighbouring literals are merged by the compiler, so the + signs stand only around
    // shipped_years_lines(), whose std::string makes the joining possible; two literals with a +
    // between them would not compile. Each piece carries its own \n, and one left out runs two
    // lines together. The last sentence has none, because make_usage adds it.
    return "Runs Quorix without its window, through the same computations as the window:\n"
           "loads the four source tables (SDC-1.csv, SDP-1.csv, MDC-1.csv, MDP-1.csv) from\n"
           "DIR (default: the shipped 2014 and 1993 tables), builds the election type, runs\n"
           "the tally or the allocation methods as in fast mode, and writes every\n"
           "report into OUTDIR: TDC, TDP, the district summary, the party summary, the\n"
           "detail of each of the 47 prefectures and of each party the election names (a\n"
           "code without candidates, such as codes 7 and 8 of 2017, has none), and\n"
           "beside them the districts at a glance: districts.csv (every district's winner\n"
           "and margin), flips.csv (the seats that change hands against the actual\n"
           "result), pendulum.csv and pendulum_summary.csv (the seats by the government's\n"
           "margin, and the swing each side needs for a majority).\n"
           "\n"
           "--election YEAR chooses a shipped election of the type's kind, single-member\n"
           "for types 0 and 1, multi-member for type 2:\n" +
           shipped_years_lines() +
           "Without --data its shipped tables are used; with --data DIR, DIR holds its\n"
           "profile.txt and its two tables (for 2014 and 1993: the four tables). The\n"
           "reports of an election other than 2014 and 1993 carry its year in their names\n"
           "(PtyStat-0-2024.csv) and name its parties (中道Stat-0-2026.csv).";
}

// Closing part of the help, printed below the list of options. It is plain text and no printf
// format, so a % stands single and must not be doubled, while \\n in the part on messages.txt is
// escaped to show a backslash and an n. Explanations are indented by 17 spaces, the column width
// that describe_help sets. Some facts are copies that need care: the exit statuses are written as
// numbers although run_backtest returns named constants, and the pairs under --backtest are listed
// here although the program takes them from the lineage table, so a new pair appears in its
// refusal message but not here.
const char* const kFooter =
    "Parameter sweeps:\n"
    "  --sweep PARAM=FROM:TO:STEP\n"
    "                 runs the election once for each value FROM, FROM+STEP, ... up to TO\n"
    "                 of one parameter: yr (0..4, decimals), cv (-1..99) or fdn (0..100),\n"
    "                 cv and fdn for types 1 and 2 only; the other parameters stay as\n"
    "                 given. Each run chooses the election type with that Yr and Cv and\n"
    "                 runs the tally or method with that Fdn, on the tables loaded once.\n"
    "                 Writes no reports, but one table: per value, per method (type 0:\n"
    "                 per tally type) 0 to M, per party code 0..10, the seats won, and a\n"
    "                 row with party \"total\"; columns\n"
    "                 param,value,type,slot,slot_name,party_code,party,seats\n"
    "  --sweep-out FILE  the table's file (default OUTDIR/sweep.csv); UTF-8, LF breaks\n"
    "  --cp932        write the table in code page 932 with CR LF breaks (Excel)\n"
    "\n"
    "Charts (drawn by quorix-chart, which must be beside quorix-batch):\n"
    "  --chart FILE   draws a chart into FILE.svg and FILE.png; a FILE ending in .svg\n"
    "                 or .png gives that file alone. Without --sweep: the seats of every\n"
    "                 party under each method (type 0: tally type) 0 to M side by side,\n"
    "                 besides the reports, from the seat table OUTDIR/seats.csv written\n"
    "                 for it. With --sweep: the seats of every party against the swept\n"
    "                 value, one line a party, for one method, from the sweep table.\n"
    "  --chart-slot N the method (type 0: tally type) of the sweep chart, 0 to M\n"
    "                 (default M). No display is needed: without QT_QPA_PLATFORM the\n"
    "                 charts are drawn on Qt's offscreen platform.\n"
    "\n"
    "Scenario analyses (uniform swing of the source votes the type is built from:\n"
    "the single-member votes for types 0 and 1, the multi-member votes for type 2):\n"
    "  --swing S      moves S points (-100..100, at most two decimals) of each\n"
    "                 district's votes from the ruling bloc of the election's profile\n"
    "                 (2024: codes 0, 1; 1996: 0..2) to its opposition, or back when\n"
    "                 S < 0; independents keep\n"
    "                 theirs. Each side gives or takes in proportion to its\n"
    "                 candidates' votes; the candidates are then ordered by votes.\n"
    "                 Applied before the type is set up, for the reports or a sweep;\n"
    "                 with --simulate it is added to every draw's swings.\n"
    "  --swing FROM>TO:S  the same between two party codes 0..10, e.g. 0>3:2.5\n"
    "  --sweep swing=FROM:TO:STEP\n"
    "                 the seat-vote curve: one run per swing value, and two more at\n"
    "                 -1 and +1 point. Writes the sweep table (columns as above and\n"
    "                 vote_share, the ruling bloc's national vote share in % after\n"
    "                 the swing), OUTDIR/seat_vote.csv (per value and method: the\n"
    "                 ruling bloc's vote share, seats and seat share) and\n"
    "                 OUTDIR/seat_vote_summary.csv (per method: bias, the seat share\n"
    "                 minus 50 where the vote share is 50 %, empty when the sweep does\n"
    "                 not cross it; responsiveness, the change of seat share over the\n"
    "                 change of vote share from -1 to +1). With --chart: seat share\n"
    "                 against vote share, one line a method, swing 0 marked when the\n"
    "                 sweep holds it.\n"
    "  --simulate N --noise SD [--national-noise SD2] --seed S\n"
    "                 N draws (1..1,000,000), each a normal swing of SD points (0 or\n"
    "                 more) in every district plus one national swing of SD2 points,\n"
    "                 then the run as asked. Writes OUTDIR/simulation.csv (or\n"
    "                 --simulate-out FILE): per method and party the mean, median, 5th\n"
    "                 and 95th percentile of seats, and per method the probability\n"
    "                 that the ruling bloc holds a majority. The table opens with\n"
    "                 comment lines (\"# yr: 2.5\") recording the run. The same seed\n"
    "                 gives the same table with any --threads. With --chart: the\n"
    "                 intervals.\n"
    "  The House: a swing sweep or a simulation of type 0 or 1 on an election with\n"
    "                 a proportional tier (every shipped single-member election)\n"
    "                 also writes the whole House, beside the district tables:\n"
    "                 OUTDIR/seat_vote_house.csv (per value and method: the ruling\n"
    "                 bloc's House seats, the House, its seat share and majority)\n"
    "                 or OUTDIR/simulation_house.csv (per method: the mean House,\n"
    "                 the mean, median, 5th and 95th percentile of the government's\n"
    "                 House seats, and the probabilities of a majority, of two\n"
    "                 thirds, of 安定多数 and of 絶対安定多数: 244 and 261 of 465,\n"
    "                 scaled to the House). --house-system NAME fills it under\n"
    "                 並立制 (default),\n"
    "                 併用制, 全国比例 or ブロック比例 (parallel, mmp, national, bloc);\n"
    "                 1996, 2000 and 2003 have no per-bloc list votes: their House\n"
    "                 keeps the official list seats and ブロック比例 falls back to\n"
    "                 並立制 (the system column says so). Type 2, or --house with an\n"
    "                 election without a tier: the House is the district tier.\n"
    "  --elections FROM:TO --sweep swing=FROM:TO:STEP\n"
    "                 a time series: the swing sweep (type 0 or 1, the same tally or\n"
    "                 method and parameters) on every shipped single-member election\n"
    "                 from year FROM to TO. Writes OUTDIR/seat_vote_series.csv (the\n"
    "                 columns of seat_vote.csv after a year column, and the House)\n"
    "                 and OUTDIR/seat_vote_series_summary.csv (per election and\n"
    "                 method: bias and responsiveness of the district seats and of\n"
    "                 the House). With --chart: bias and responsiveness by year, one\n"
    "                 line a method. Refused when no shipped election lies in the span.\n"
    "  --threads N    threads of a swing sweep or a simulation (default: all cores)\n"
    "                 Runs longer than a second show their progress on standard\n"
    "                 error; Ctrl+C stops them, and nothing is written.\n"
    "\n"
    "Electoral pacts (type 0: tally types 1, 3 and 4, in place of the opposition's\n"
    "cooperation; every output of the run takes them, and its record names them):\n"
    "  --pact CODES[:RATE][@PREFS]\n"
    "                 the parties CODES (party codes 0..9 or the election's short\n"
    "                 names, comma separated; no party in two pacts) stand one\n"
    "                 candidate per district: their member with the most votes (tally\n"
    "                 4: Borda points). Each other member withdraws, and RATE % of its\n"
    "                 votes (0..100, at most two decimals; default 100) go to the one\n"
    "                 who stands; the rest stay home. PREFS (prefecture numbers 0..46,\n"
    "                 names, or the regions 北海道・東北, 関東, 中部, 近畿, 中国, 四国,\n"
    "                 九州・沖縄, comma separated; default all) limits the pact.\n"
    "                 Repeatable: one --pact per pact.\n"
    "  --transfer FROM>TO:RATE\n"
    "                 the rate from a withdrawn candidate of party FROM to a standing\n"
    "                 one of party TO, both of one pact, in place of its RATE\n"
    "  --pacts FILE   the --pact and --transfer options from a file, one a line\n"
    "                 (blank lines and lines opening with # are skipped)\n"
    "\n"
    "Polls (national shares per party, projected on the districts and the lists):\n"
    "  --poll SHARES  PARTY=SHARE,... (a code, short or full name; percent, 0..100,\n"
    "                 at most two decimals) or @FILE (UTF-8 CSV party,share[,list_share]):\n"
    "                 the district shares; the parties not named share the rest in\n"
    "                 proportion to their base shares. Refused (exit 2) before anything\n"
    "                 is written: shares above 100 in all, a share for a party with no\n"
    "                 candidate (or no list), every party named with another sum than 100.\n"
    "  --poll-list SHARES  the list tier's shares (default: --poll's, less the parties\n"
    "                 without a list)\n"
    "  --swing-model uniform|proportional|transition\n"
    "                 uniform: s + D/100 x s/S; proportional: s x P/E; transition: the\n"
    "                 losers keep s x P/E and what they release goes to the gainers\n"
    "                 present, by their D; each district then renormalised to its total\n"
    "                 (default uniform). The House tables record the poll and the model.\n"
    "                 1996-2003 keep their official list seats.\n"
    "  --simulate N --noise SD --seed S [--poll-error SD2] with --poll\n"
    "                 draws around the poll: each named share moved by N(0, SD2), each\n"
    "                 district by N(0, SD); writes OUTDIR/poll_districts.csv (per district\n"
    "                 and party the probability of winning and a rating: 確実 >= 95 %,\n"
    "                 優勢 >= 80 %, やや優勢 >= 60 %, 接戦 below), poll_seats.csv (expected\n"
    "                 seats beside the most likely winners', House 5-95 %) and\n"
    "                 poll_house.csv (P of 過半数, 安定多数, 絶対安定多数, 3分の2)\n"
    "  --backtest FROM:TO\n"
    "                 each pair of elections on the same districts in the span (2003:2005,\n"
    "                 2005:2009, 2009:2012, 2017:2021, 2024:2026): the later shares put on\n"
    "                 the earlier parties by data/lineage.csv, projected by each model,\n"
    "                 against the actual winners. Writes OUTDIR/backtest.csv,\n"
    "                 backtest_summary.csv and, with --chart FILE, FILE-FROM-TO per pair.\n"
    "\n"
    "Every message the window would show goes, in order, to OUTDIR/messages.txt\n"
    "(UTF-8, one message a line, a line break inside a message written as \\n).\n"
    "Standard error carries the batch runner's own progress and refusals. Every\n"
    "value is checked before anything is written: a refused value exits with 2 and\n"
    "creates nothing. The reports are CSV files in code page 932 with CR LF breaks,\n"
    "each written to a temporary file and renamed; the folder is synced to the disk\n"
    "once, when all are written.\n"
    "\n"
    "A check alarm of the tally or the methods (EditCAN=NG, ABC=, AGC=, a trial\n"
    "short of its seats, districts left without a winner) is a warning, as in the\n"
    "window: the run completes, every report is written, messages.txt keeps the\n"
    "alarm's message and standard error names the check and its numbers\n"
    "(\"quorix-batch: warning: check alarm: method 0: 450 winners counted for 463\n"
    "seats (EditCAN=NG)\"); a sweep names each with its value, and a swing sweep or\n"
    "a simulation counts its runs' seats all the same. With --strict an alarm fails\n"
    "the run, the sweep or the simulation: exit 5, and no report or table is\n"
    "written.\n"
    "\n"
    "Exit status: 0 success (check alarms included, without --strict); 2 a bad\n"
    "argument; 3 OUTDIR cannot be written; 4 the source tables cannot be loaded;\n"
    "5 a step of the run (named on standard error), a report, the table or a chart\n"
    "failed, or with --strict the run raised a check alarm; no report is written\n"
    "after a failed step;\n"
    "130 Ctrl+C stopped a swing sweep or a simulation.\n"
    "\n"
    "Examples:\n"
    "  quorix-batch --data data/tables --type 1 --yr 2.5 --cv 1 --method 5 --out out/type1\n"
    "  quorix-batch --election 2024 --type 0 --tally 4 --out out/2024\n"
    "  quorix-batch --data data/tables --type 2 --sweep fdn=0:100:5 --chart out/fdn --out out/sweep\n"
    "  quorix-batch --data data/tables --type 1 --sweep swing=-10:10:0.5 --chart out/sv --out out/sv\n"
    "  quorix-batch --data data/tables --type 1 --simulate 1000 --noise 3 --seed 1 --out out/sim\n"
    "  quorix-batch --elections 1996:2026 --type 1 --method 2 --sweep swing=-10:10:0.5 --out out/series\n"
    "  quorix-batch --election 2017 --type 0 --tally 1 --pact 2,3,4,6 --house --out out/pact\n"
    "  quorix-batch --election 2026 --type 0 --tally 0 --poll 自民=30,中道=20 --swing-model transition "
    "--house --out out/poll\n"
    "  quorix-batch --backtest 2003:2026 --chart out/bt/backtest.png --out out/bt";

// The synopsis of the options and the description above the list of options,
// in the order of a manual page (CLI11 would put the description first).
class Formatter : public CLI::Formatter
{
public:
    // CLI11 calls this while it puts the help together. Its default order is description, usage,
    // options, footer; returning the description from here, behind the synopsis, moves it to
    // second place. The app should therefore have no description of its own, which would be
    // printed as well, above the synopsis. Both parameters are ignored, so the help says
    // quorix-batch whatever name the program was started under. The override keyword makes the
    // build fail if the signature no longer matches the base class, where the method would
    // otherwise silently not be called.
    std::string make_usage(const CLI::App*, std::string) const override
    {
        // Written by hand and not derived from the registered options: a new option appears in
        // CLI11's list by itself, but in the synopsis only when it is added here. Brackets mark
        // what may be left out, and a bracket inside another belongs to the outer option, as
        // --chart-slot does to --chart; the dots after --pact and --transfer mean that they may be
        // repeated. Continuation lines are indented by 20 spaces to stand under the first option.
        // The back-test has a line of its own because it takes no --type. The empty line before
        // the description separates the two parts.
        return "Usage: quorix-batch [--election YEAR] [--data DIR] --type {0,1,2} [--yr YR] [--cv CV]\n"
               "                    [--tally T | --method M] [--fdn FDN] --out OUTDIR [--strict]\n"
               "                    [--sweep PARAM=FROM:TO:STEP [--sweep-out FILE] [--cp932]]\n"
               "                    [--chart FILE [--chart-slot N]]\n"
               "                    [--swing [FROM>TO:]S] [--sweep swing=FROM:TO:STEP]\n"
               "                    [--elections FROM:TO] [--house-system NAME]\n"
               "                    [--simulate N --noise SD [--national-noise SD2] --seed S\n"
               "                     [--simulate-out FILE]] [--threads N]\n"
               "                    [--pact CODES[:RATE][@PREFS]]... [--transfer FROM>TO:RATE]...\n"
               "                    [--pacts FILE]\n"
               "                    [--poll SHARES [--poll-list SHARES] [--swing-model MODEL]\n"
               "                     [--poll-error SD]]\n"
               "       quorix-batch --backtest FROM:TO [--chart FILE] --out OUTDIR\n"
               "\n" +
               description() + "\n";
    }
};

} // namespace

// Changes only how the app presents itself, apart from replacing its help flag; the other options
// are registered elsewhere. The app must outlive nothing here: the footer is copied into it, and
// it shares ownership of the formatter.
void describe_help(CLI::App& app)
{
    // CLI11 prints the footer last, after the options, which is why the long explanations and the
    // examples stand there and not in the description. A user who scrolls to the end of the help
    // finds the examples directly above the prompt.
    app.footer(kFooter);
    // Replaces the formatter the app came with. What was set on the earlier one, such as a column
    // width, does not carry over, so the settings below have to follow this line.
    app.formatter(std::make_shared<Formatter>());
    // Descriptions in CLI11's list of options start at column 17, in line with the explanations in
    // kFooter, which are indented by 17 spaces: "  --chart-slot N " is exactly 17 characters long.
    // Changing the number means indenting the whole footer anew.
    app.get_formatter()->column_width(17);
    // CLI11 gives an app a help flag of its own from the start. This call replaces that flag and
    // does not add a second one; the names stay the usual ones and the description becomes the
    // short text shown in the list of options. When the flag is met, parsing ends with CLI11's
    // help exception, so the code that parses has to catch it and let the app print the help.
    app.set_help_flag("-h,--help", "this text");
}

} // namespace quorix::batch
