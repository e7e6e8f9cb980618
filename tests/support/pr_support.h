// The proportional tiers of the shipped elections, for the tests of every
// layer: the folder and profile each is read with, and the tier itself.
#pragma once

#include <cstdint>

#include "data/pr_tier.h"
#include "data/shipped_elections.h"

namespace quorix::test {

// The elections whose proportional tier ships.
inline constexpr int32_t kPrYears[] = {1996, 2000, 2003, 2005, 2009, 2012, 2014, 2017, 2021, 2024, 2026};

// The folder and profile of an election's tier: data/tables/ and the built-in
// profile for 2014, data/YEAR/ and its profile from 2017 on. The district
// tables of 1996 to 2012 ship separately from their tiers, which need
// nothing of them: those years get a single-member profile of that year.
ElectionFolder pr_election(int32_t year);

// The shipped tier of a year; a test failure (and an empty tier) when it
// cannot be loaded.
PrTier shipped_pr_tier(int32_t year);

} // namespace quorix::test
