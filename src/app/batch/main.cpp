// quorix-batch: runs one election type without the window (the run of an
// election every caller shares) and writes its reports, or the tables of a
// sweep, a scenario analysis or a time series, into a folder.
#include <clocale>
#include <cstdio>
#include <string>

#include "app/batch/batch_run.h"

int main(int argc, char** argv)
{
    std::setlocale(LC_ALL, "C"); // numbers in the reports use the C conventions

    std::string error;
    bool help = false;
    const std::optional<quorix::batch::Options> options =
        quorix::batch::parse_arguments(argc, argv, error, help);
    if (help) {
        std::fputs(quorix::batch::usage().c_str(), stdout);
        return quorix::batch::kOk;
    }
    if (!options) {
        std::fprintf(stderr, "quorix-batch: %s\nRun 'quorix-batch --help' for the usage.\n", error.c_str());
        return quorix::batch::kBadArgument;
    }
    return quorix::batch::run(*options);
}
