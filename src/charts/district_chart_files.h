// The district map and the pendulum written to files, for callers without
// Qt of their own (quorix-chart): SVG and PNG, or the one the name ends in.
#pragma once

#include <string>
#include <vector>

#include "reports/district_results.h"
#include "reports/run_record.h"

namespace quorix::charts {

// The map of `slot` of a districts table; `run` is the record its comment
// lines hold. `written` receives the files written. False with `error` set
// on failure.
bool write_district_map_chart(const DistrictsTable& table, int slot, const std::vector<RecordField>& run,
                              const std::string& file, std::vector<std::string>& written, std::string& error);

// The pendulum of `slot` of the seats (pendulum.csv read back).
bool write_pendulum_chart(const std::vector<DistrictSeat>& seats, int slot,
                          const std::vector<RecordField>& run, const std::string& file,
                          std::vector<std::string>& written, std::string& error);

} // namespace quorix::charts
