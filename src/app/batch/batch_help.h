// The help text of quorix-batch: the synopsis and the description above the
// list of options, and the sections below it (sweeps, charts, scenario
// analyses, the files written, the exit statuses, examples).
#pragma once

namespace CLI {
class App;
}

namespace quorix::batch {

// Sets the help flag, the layout of --help and the texts around the options
// of `app` (each option's own line is given where the option is added).
void describe_help(CLI::App& app);

} // namespace quorix::batch
