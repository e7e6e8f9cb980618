// Fuzz target: the loader of "MDC-1.csv", with any bytes as the file.
#include <cstddef>
#include <cstdint>

#include "harness.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return quorix::fuzz::run_table_load(quorix::fuzz::Table::Mdc, data, size);
}
