#include "reports/election_runs.h"

#include "alloc/methods.h"
#include "tally/source_swing.h"

namespace quorix {

namespace {

// Keeps the messages of one step, or nothing when no log is kept.
class StepLog final : public LogSink
{
public:
    StepLog(bool keep, std::vector<std::string>& messages) : keep_(keep), messages_(messages) {}
    void message(std::string_view text) override
    {
        if (keep_)
            messages_.emplace_back(text);
    }

private:
    bool keep_;
    std::vector<std::string>& messages_;
};

} // namespace

RunSettings default_run_settings(const ElectionData& loaded, int type, int slot)
{
    RunSettings settings;
    settings.type = type;
    settings.slot = slot;
    settings.params = default_parameters(type);
    if (type >= 0 && type < kTypes)
        settings.sides = bloc_sides_of(profile_of_type(loaded, type));
    return settings;
}

RunResult run_election(const ElectionData& loaded, const RunSettings& settings, ElectionData& work)
{
    RunResult result;
    assign_for_run(loaded, work);
    if (!settings.district_swings.empty())
        apply_source_swing(loaded, settings.type, settings.district_swings, settings.sides, work);
    else if (settings.swing != 0)
        apply_uniform_source_swing(loaded, settings.type, settings.swing, settings.sides, work);

    StepLog setup_log(settings.keep_logs, result.setup_log);
    result.status = set_up_election(work, settings.type, settings.params, setup_log);
    if (!result.status.ok())
        return result;
    TallySettings tally;
    tally.slot = settings.slot;
    tally.fdn = settings.params.fdn;
    tally.chosen_method = settings.slot;
    tally.step_logs = settings.step_logs;
    StepLog tally_log(settings.keep_logs, result.tally_log);
    result.status = tally_election(work, tally, tally_log);
    if (result.status.ok())
        result.seats = collect_seats(work, settings.slot);
    return result;
}

const char* run_question(int type, int slot)
{
    return type == 1 || type == 2 ? confirmation_question(slot) : nullptr;
}

void replay_run_log(const RunResult& result, const RunSettings& settings, LogSink& log)
{
    for (const std::string& text : result.setup_log)
        log.message(text);
    if (result.status.failed == RunStep::Setup || result.status.failed == RunStep::Parameters)
        return;
    if (const char* question = run_question(settings.type, settings.slot))
        log.message(question);
    for (const std::string& text : result.tally_log)
        log.message(text);
}

const char* run_step_name(RunStep step)
{
    switch (step) {
    case RunStep::None:
        return "nothing";
    case RunStep::Parameters:
        return "the parameters";
    case RunStep::Setup:
        return "the set-up of the election type";
    case RunStep::Tally:
        return "the tally";
    }
    return "";
}

} // namespace quorix
