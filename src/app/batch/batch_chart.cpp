/*
 * Draws a chart by starting quorix-chart as a child process and waiting for it; only a normal exit
 * with status 0 counts as drawn.
 */
#include "app/batch/batch_chart.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <spawn.h>
#include <sys/wait.h>
#include <system_error>
#include <unistd.h>

namespace quorix::batch {

bool draw_chart(const std::vector<std::string>& arguments)
{
    std::error_code ec;
    // The link names the running binary, so the working directory and PATH play no part. If it
    // cannot be read, the bare name serves the message alone.
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    const std::string program =
        (ec ? std::filesystem::path("quorix-chart") : self.parent_path() / "quorix-chart").string();
    if (ec || ::access(program.c_str(), X_OK) != 0) {
        std::fprintf(stderr,
                     "quorix-batch: the chart was not drawn: --chart needs the program quorix-chart "
                     "beside quorix-batch (%s), and it is not there\n",
                     program.c_str());
        return false;
    }
    std::vector<std::string> words = {program};
    words.insert(words.end(), arguments.begin(), arguments.end());
    // These pointers reach into words, which must not change until the spawn.
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    // Empties the parent's buffers first, so its earlier text precedes the child's.
    std::fflush(stdout);
    std::fflush(stderr);
    pid_t child = 0;
    if (::posix_spawn(&child, program.c_str(), nullptr, nullptr, argv.data(), environ) != 0) {
        std::fprintf(stderr, "quorix-batch: the chart was not drawn: %s cannot be started\n",
                     program.c_str());
        return false;
    }
    int status = 0;
    while (::waitpid(child, &status, 0) < 0) {
        // A signal can interrupt the wait while the child still runs; only then is it repeated.
        if (errno != EINTR)
            return false;
    }
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0)
        return true;
    std::fprintf(stderr, "quorix-batch: the chart was not drawn (quorix-chart failed)\n");
    return false;
}

} // namespace quorix::batch
