/*
 * Projects one real election on the next and scores the result, for the pairs of the lineage table
 * that lie in a span. The table gives the pairs; both elections of a pair are loaded, run and
 * dropped before the next pair, and only the results are kept. Output starts after the last pair
 * has run, so a failed load or run returns before the message log is opened. The tables then come
 * before the charts, because the charts are drawn from one of them. The first failure ends the run
 * with its exit status.
 */
#include "app/batch/batch_backtest.h"

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "app/batch/batch_chart.h"
#include "app/batch/batch_output.h"
#include "app/batch/batch_tables.h"
#include "app/loaded_election.h"
#include "data/lineage.h"
#include "data/text_file.h"
#include "reports/backtest.h"
#include "reports/tidy_csv.h"

namespace quorix::batch {

namespace {

// The shipped lineage table; nullopt, said on standard error, when it cannot be read.
std::optional<std::vector<LineageRow>> shipped_lineage()
{
    // The two parts are joined as they stand, so the separator must come from one of them.
    const std::string path = std::string(QUORIX_DATA_DIR) + kLineageFileName;
    std::string text;
    if (!read_whole_file(path, text)) {
        std::fprintf(stderr, "quorix-batch: cannot read %s\n", path.c_str());
        return std::nullopt;
    }
    LineageParse parse = parse_lineage(text, true);
    // On a parse error rows is empty, so returning it below hands the caller the same nullopt as
    // an unreadable file.
    if (!parse.rows)
        std::fprintf(stderr, "quorix-batch: %s: %s\n", path.c_str(), parse.error.c_str());
    return parse.rows;
}

// The pairs of the table that lie in the span.
std::vector<std::pair<int32_t, int32_t>> pairs_in(const std::vector<LineageRow>& rows, const YearRange& range)
{
    std::vector<std::pair<int32_t, int32_t>> pairs;
    for (const auto& pair : backtest_pairs(rows)) {
        // Both ends count: of 2003:2005, 2005:2009 and 2009:2012, the span 2003:2009 keeps the
        // first two, and 2004:2009 only the second.
        if (pair.first >= range.from && pair.second <= range.to)
            pairs.push_back(pair);
    }
    return pairs;
}

// Lists every pair of the table, not just those in the span, so that a refusal can show what could
// be asked for, as "2003:2005, 2005:2009".
std::string pair_list(const std::vector<LineageRow>& rows)
{
    std::string text;
    for (const auto& [from, to] : backtest_pairs(rows))
        text += (text.empty() ? "" : ", ") + std::to_string(from) + ":" + std::to_string(to);
    return text;
}

// Owns both elections while run_backtest_pair works on bare pointers into them.
struct LoadedPair
{
    ElectionLoad from, to;
};

bool load_pair(int32_t from, int32_t to, LoadedPair& loaded)
{
    // Messages of the loading stay in this local log; a failure is told through the load's own
    // error.
    CollectingLog log;
    loaded.from = load_election_for_runs(QUORIX_DATA_DIR, "", from, 0, log);
    loaded.to = load_election_for_runs(QUORIX_DATA_DIR, "", to, 0, log);
    // Both loads have run by now; the first that failed, the earlier election before the later, is
    // the one named.
    for (const ElectionLoad* load : {&loaded.from, &loaded.to}) {
        if (load->outcome != ElectionLoad::Outcome::Loaded) {
            std::fprintf(stderr, "quorix-batch: %s\n", load->error.c_str());
            return false;
        }
    }
    return true;
}

// FILE, FILE.svg or FILE.png with "-FROM-TO" before the extension.
std::string chart_of_pair(const std::string& chart, int32_t from, int32_t to)
{
    // For 2003 and 2005, bt.png becomes bt-2003-2005.png and bt becomes bt-2003-2005. The 4 cut
    // off below is the length of either extension.
    const std::string tag = "-" + std::to_string(from) + "-" + std::to_string(to);
    for (const char* extension : {".svg", ".png"}) {
        if (chart.ends_with(extension))
            return chart.substr(0, chart.size() - 4) + tag + extension;
    }
    return chart + tag;
}

// Sets chart_table for the caller's charts. The first table that fails stops the rest, and the
// chart table ignores the cp932 option because quorix-chart reads it.
bool write_tables(const Options& options, const std::vector<BacktestPair>& pairs, std::string& chart_table)
{
    const std::string table = out_file(options, "", "backtest.csv");
    const std::string summary = out_file(options, "", "backtest_summary.csv");
    chart_table = out_file(options, "", "backtest_chart.csv");
    std::string error;
    if (!write_tidy_csv(backtest_csv_text(pairs), table, options.cp932, error) ||
        !write_tidy_csv(backtest_summary_csv_text(pairs), summary, options.cp932, error) ||
        !write_tidy_csv(backtest_chart_csv_text(pairs), chart_table, false, error)) {
        std::fprintf(stderr, "quorix-batch: the back-test tables were not written: %s\n", error.c_str());
        return false;
    }
    std::printf("quorix-batch: back-test of %zu pairs written into %s, %s and %s\n", pairs.size(),
                table.c_str(), summary.c_str(), chart_table.c_str());
    return true;
}

} // namespace

int run_backtest(const Options& options)
{
    const std::optional<std::vector<LineageRow>> rows = shipped_lineage();
    if (!rows)
        return kLoadFailed;
    // options.backtest must hold a span here; it is dereferenced unchecked.
    const std::vector<std::pair<int32_t, int32_t>> pairs = pairs_in(*rows, *options.backtest);
    if (pairs.empty()) {
        std::fprintf(stderr, "quorix-batch: --backtest %d:%d: no pair of elections lies in it (%s)\n",
                     options.backtest->from, options.backtest->to, pair_list(*rows).c_str());
        return kBadArgument;
    }
    std::vector<BacktestPair> results;
    for (const auto& [from, to] : pairs) {
        LoadedPair loaded;
        if (!load_pair(from, to, loaded))
            return kLoadFailed;
        BacktestPair result;
        std::string error;
        if (!run_backtest_pair({loaded.from.election.data.get(), loaded.from.election.tier.get()},
                               {loaded.to.election.data.get(), loaded.to.election.tier.get()},
                               lineage_of_pair(*rows, from, to), result, error)) {
            std::fprintf(stderr, "quorix-batch: the back-test of %d:%d failed: %s\n", from, to,
                         error.c_str());
            return kRunFailed;
        }
        results.push_back(std::move(result));
    }
    const std::unique_ptr<MessageLog> log = open_messages(options);
    if (!log)
        return kOutputFolder;
    std::string chart_table;
    if (!write_tables(options, results, chart_table))
        return kRunFailed;
    // The position of a result doubles as the chart's slot, so results must keep the order in
    // which write_tables received them.
    for (size_t i = 0; options.chart && i < results.size(); ++i) {
        if (!draw_chart({"--table", chart_table, "--chart",
                         chart_of_pair(*options.chart, results[i].from_year, results[i].to_year), "--slot",
                         std::to_string(i)}))
            return kRunFailed;
    }
    // Flushed before the sync, so that the messages are handed over by then.
    log->flush();
    if (!sync_output(options)) {
        say_not_synced(options);
        return kRunFailed;
    }
    return kOk;
}

} // namespace quorix::batch
