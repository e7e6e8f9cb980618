// An election loaded for runs outside the window: its source tables (read,
// never changed, shared by every run and thread) and its proportional tier.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "data/election_data.h"
#include "data/log_sink.h"
#include "data/pr_tier.h"

namespace quorix {

struct LoadedElection
{
    // A run reads its loaded tables alone (LoadedTables): the run values of
    // the record are the start-up's defaults, those of a new record.
    std::shared_ptr<const ElectionData> data;
    std::shared_ptr<const PrTier> tier; // of the single-member election; nullptr: none
};

struct ElectionLoad
{
    enum class Outcome {
        Loaded,
        Refused, // no such election, or one of the other kind: the request is wrong
        Failed,  // its files could not be read
    };
    Outcome outcome = Outcome::Failed;
    std::string error; // what was refused or failed
    LoadedElection election;
};

// Loads the election of `year` (0: the built-in one of the type's kind) for
// election type `type`: the four tables of 2014 and 1993 (from `data_dir`,
// or from "tables/" of `shipped_root`), then, for another election, its own
// two (from `data_dir`, or its folder of `shipped_root`) in place of those of
// its kind, and the proportional tier beside the single-member tables. What
// the loaders say goes to `log`.
ElectionLoad load_election_for_runs(const std::string& shipped_root, const std::string& data_dir,
                                    int32_t year, int type, LogSink& log);

} // namespace quorix
