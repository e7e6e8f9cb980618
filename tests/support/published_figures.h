// Published facts of the shipped elections that several test programs check:
// the official district seats by party, as data/raw/README.md gives them.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace quorix::test {

struct PublishedSeats
{
    int32_t year;
    // Short name of the election's party table -> district seats won; every
    // party not listed won none.
    std::vector<std::pair<std::string, int32_t>> seats;
};

// The official district seats by party of the shipped elections whose
// figures are published by party name (2024 and 2026, and the single-member
// elections 1996 to 2012).
const std::vector<PublishedSeats>& published_district_seats();

} // namespace quorix::test
