/*
 * Finds the folder of a shipped election by year and loads its PR tier, turning a failed load into
 * a test failure.
 */
#include "support/pr_support.h"

#include <gtest/gtest.h>

#include <string>

#include "data/log_sink.h"

namespace quorix::test {

namespace {

std::string data_root()
{
    return std::string(QUORIX_SOURCE_DIR) + "/data/";
}

} // namespace

ElectionFolder pr_election(int32_t year)
{
    if (year >= profile_2014().year) {
        const ElectionLookup lookup = shipped_election(data_root(), year);
        // Records a failure without stopping, so control falls through to the hand-built profile
        // and the caller still gets a folder.
        EXPECT_TRUE(lookup.election) << lookup.error;
        if (lookup.election)
            return *lookup.election;
    }
    ElectionProfile profile;
    profile.year = year;
    profile.kind = ElectionKind::SingleMember;
    return ElectionFolder{data_root() + std::to_string(year) + "/", profile};
}

PrTier shipped_pr_tier(int32_t year)
{
    PrTier tier;
    CollectingLog log;
    const PrTierStatus status = load_pr_tier(pr_election(year), tier, log);
    EXPECT_EQ(status, PrTierStatus::Loaded) << year << ": " << (log.messages.empty() ? "" : log.messages[0]);
    return tier;
}

} // namespace quorix::test
