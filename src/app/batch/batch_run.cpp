#include "app/batch/batch_run.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string_view>

#include "app/quorix_dlg.h"
#include "data/election_data.h"
#include "ui/controls.h"
#include "ui/scripted_window.h"

namespace quorix::batch {

const char* usage()
{
    return "Usage: quorix-batch --data DIR --type {0,1,2} [--yr TEXT] [--cv TEXT]\n"
           "                    [--tally T | --method M] [--fdn TEXT] --out OUTDIR\n"
           "\n"
           "Runs Quorix without its window, exactly as a user would in it: loads the four\n"
           "source tables (SDC-1.csv, SDP-1.csv, MDC-1.csv, MDP-1.csv) from DIR, chooses the\n"
           "election type, runs the tally or the allocation in fast mode answering every\n"
           "question with Yes, and writes every report into OUTDIR: TDC, TDP, the district\n"
           "summary, the party summary, the detail of each of the 47 prefectures and of\n"
           "each of the 11 parties.\n"
           "\n"
           "  --data DIR     folder of the source tables\n"
           "  --type N       0 = 2014 single-member districts, 1 = 2014 districts merged into\n"
           "                 multi-member districts, 2 = 1993 multi-member districts\n"
           "  --yr TEXT      Borda rate typed into its field (default: the type's stored value)\n"
           "  --cv TEXT      consolidation limit, types 1 and 2 (default: the stored value)\n"
           "  --tally T      tally type 0..4 for type 0; T runs tallies 0 to T (default 4)\n"
           "  --method M     allocation method 0..5 for types 1 and 2; M runs methods 0 to M\n"
           "                 (default 5)\n"
           "  --fdn TEXT     initial share Fdn in percent (types 1 and 2; used by methods 4 and 5, printed\n"
           "                 in every report of these types; default 50)\n"
           "  --out OUTDIR   folder for the reports (created when missing)\n"
           "  --help         this text\n"
           "\n"
           "Every message the program shows goes, in order, to OUTDIR/messages.txt (UTF-8,\n"
           "one message a line, a line break inside a message written as \\n) and to\n"
           "standard error. The reports are CSV files in code page 932 with CR LF breaks.\n"
           "\n"
           "Exit status: 0 success; 2 a bad argument; 3 OUTDIR cannot be written;\n"
           "4 the source tables cannot be loaded; 5 a step or a report failed.\n"
           "\n"
           "Example:\n"
           "  quorix-batch --data data/tables --type 1 --yr 2.5 --cv 1 --method 5 --out out/type1\n";
}

namespace {

bool parse_number(const std::string& text, int lowest, int highest, int& value)
{
    if (text.empty() || text.size() > 3)
        return false;
    int result = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return false;
        result = result * 10 + (c - '0');
    }
    if (result < lowest || result > highest)
        return false;
    value = result;
    return true;
}

std::string with_separator(std::string folder)
{
    if (!folder.empty() && folder.back() != '/')
        folder += '/';
    return folder;
}

} // namespace

std::optional<Options> parse_arguments(int argc, char** argv, std::string& error, bool& help)
{
    Options options;
    help = false;
    std::optional<std::string> type_text, tally_text, method_text;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            help = true;
            return std::nullopt;
        }
        std::string value;
        bool has_value = false;
        if (const size_t eq = arg.find('='); arg.rfind("--", 0) == 0 && eq != std::string::npos) {
            value = arg.substr(eq + 1);
            arg.resize(eq);
            has_value = true;
        }
        std::optional<std::string>* target = nullptr;
        std::string* plain_target = nullptr;
        if (arg == "--data")
            plain_target = &options.data_dir;
        else if (arg == "--out")
            plain_target = &options.out_dir;
        else if (arg == "--type")
            target = &type_text;
        else if (arg == "--yr")
            target = &options.yr;
        else if (arg == "--cv")
            target = &options.cv;
        else if (arg == "--tally")
            target = &tally_text;
        else if (arg == "--method")
            target = &method_text;
        else if (arg == "--fdn")
            target = &options.fdn;
        else {
            error = "unknown argument '" + arg + "'";
            return std::nullopt;
        }
        if (!has_value) {
            if (i + 1 >= argc) {
                error = arg + " needs a value";
                return std::nullopt;
            }
            value = argv[++i];
        }
        if (plain_target)
            *plain_target = value;
        else
            *target = value;
    }

    if (options.data_dir.empty() || options.out_dir.empty() || !type_text) {
        error = "--data, --type and --out are required";
        return std::nullopt;
    }
    if (!parse_number(*type_text, 0, 2, options.type)) {
        error = "--type must be 0, 1 or 2, not '" + *type_text + "'";
        return std::nullopt;
    }
    if (tally_text && method_text) {
        error = "give --tally (type 0) or --method (types 1 and 2), not both";
        return std::nullopt;
    }
    if (options.type == 0) {
        if (method_text || options.cv || options.fdn) {
            error = "--method, --cv and --fdn apply to types 1 and 2 only";
            return std::nullopt;
        }
        int tally = 4;
        if (tally_text && !parse_number(*tally_text, 0, 4, tally)) {
            error = "--tally must be 0 to 4, not '" + *tally_text + "'";
            return std::nullopt;
        }
        options.tally = tally;
    } else {
        if (tally_text) {
            error = "--tally applies to type 0 only; use --method for types 1 and 2";
            return std::nullopt;
        }
        int method = 5;
        if (method_text && !parse_number(*method_text, 0, 5, method)) {
            error = "--method must be 0 to 5, not '" + *method_text + "'";
            return std::nullopt;
        }
        options.method = method;
    }
    return options;
}

namespace {

// Every message box, in order, to messages.txt and to standard error.
class MessageLog
{
public:
    explicit MessageLog(std::FILE* file) : file_(file) {}
    ~MessageLog()
    {
        if (file_)
            std::fclose(file_);
    }
    MessageLog(const MessageLog&) = delete;
    MessageLog& operator=(const MessageLog&) = delete;

    void add(const std::string& text)
    {
        std::string line;
        for (char c : text) {
            if (c == '\n')
                line += "\\n";
            else
                line += c;
        }
        line += '\n';
        std::fputs(line.c_str(), file_);
        std::fflush(file_);
        std::fputs(line.c_str(), stderr);
    }

private:
    std::FILE* file_;
};

// The script itself: a user at the window.
class Script
{
public:
    Script(const Options& options, MessageLog& log) : options_(options), log_(log)
    {
        win_.on_box = [this](const ScriptedWindow::Box& box) { log_.add(box.text); };
        win_.default_answer = true; // every question answered Yes
        dlg_ = std::make_unique<CQuorixDlg>(win_);
    }

    int run()
    {
        dlg_->working_folder = with_separator(options_.data_dir);
        const int load = dlg_->OnInitDialog();
        if (load != 0) {
            std::fprintf(stderr,
                         "quorix-batch: the source tables in %s could not be loaded (failed step %d)\n",
                         options_.data_dir.c_str(), load);
            return kLoadFailed;
        }
        dlg_->on_paint(false); // the window's first repaint

        if (!choose_election_type() || !tally() || !write_reports())
            return kRunFailed;
        return failed_reports_ == 0 ? kOk : kRunFailed;
    }

    int reports_written() const { return written_reports_; }

private:
    bool select(int menu1, int menu2)
    {
        win_.user_select(ctl::Menu1, menu1);
        dlg_->on_menu1_changed();
        if (win_.list_selected(ctl::Menu1) != menu1) {
            std::fprintf(stderr, "quorix-batch: menu M1 has no entry %d\n", menu1);
            return false;
        }
        win_.user_select(ctl::Menu2, menu2);
        dlg_->on_menu2_changed();
        if (win_.list_selected(ctl::Menu2) != menu2) {
            std::fprintf(stderr, "quorix-batch: menu M2 has no entry %d under M1 = %d\n", menu2, menu1);
            return false;
        }
        return true;
    }

    bool choose_election_type()
    {
        if (!select(0, options_.type))
            return false;
        if (options_.yr)
            win_.user_type(ctl::YrField, *options_.yr);
        if (options_.cv)
            win_.user_type(ctl::Param, *options_.cv);
        dlg_->on_command();
        if (dlg_->ed.TY != options_.type) {
            std::fprintf(stderr, "quorix-batch: election type %d was not chosen\n", options_.type);
            return false;
        }
        return true;
    }

    bool tally()
    {
        const int slot = options_.type == 0 ? options_.tally.value_or(4) : options_.method.value_or(5);
        if (!select(1, slot))
            return false;
        // Types 1 and 2 read Fdn from edit 1030 for every method; under methods 0..3
        // the window would still show the Cv text there, so type the share explicitly.
        if (options_.type != 0)
            win_.user_type(ctl::Param, options_.fdn.value_or("50"));
        win_.set_checked(ctl::FastMode, true);
        dlg_->on_fast_mode_clicked();
        dlg_->on_command();
        return true;
    }

    // Presses the output button once; true when the report was saved.
    bool press_output()
    {
        const size_t before = win_.boxes.size();
        dlg_->on_output();
        const bool saved = win_.boxes.size() > before && win_.boxes.back().text == "正常に保存しました";
        ++(saved ? written_reports_ : failed_reports_);
        return saved;
    }

    bool write_reports()
    {
        win_.queue_save_path(with_separator(options_.out_dir) + "dummy.csv");
        for (int report = 0; report <= 5; ++report) {
            if (!select(2, report))
                return false;
            const int numbers = report == 4 ? kPrefectures : report == 5 ? kParties : 0;
            if (numbers == 0) {
                if (!press_output() && report == 0 && dlg_->ed.output_folder.empty())
                    return false; // no folder: nothing further can be written
                continue;
            }
            for (int n = 0; n < numbers; ++n) {
                win_.user_type(ctl::Param, std::to_string(n));
                press_output();
            }
        }
        return true;
    }

    const Options& options_;
    MessageLog& log_;
    ScriptedWindow win_;
    std::unique_ptr<CQuorixDlg> dlg_;
    int written_reports_ = 0;
    int failed_reports_ = 0;
};

} // namespace

int run(const Options& options)
{
    std::error_code ec;
    std::filesystem::create_directories(options.out_dir, ec);
    const std::string messages_path = with_separator(options.out_dir) + "messages.txt";
    std::FILE* messages = std::fopen(messages_path.c_str(), "w");
    if (!messages) {
        std::fprintf(stderr, "quorix-batch: cannot write into the output folder %s: %s\n",
                     options.out_dir.c_str(), std::strerror(errno));
        return kOutputFolder;
    }
    MessageLog log(messages);
    Script script(options, log);
    const int status = script.run();
    if (status == kOk)
        std::printf("quorix-batch: %d reports written into %s\n", script.reports_written(),
                    options.out_dir.c_str());
    else if (status == kRunFailed)
        std::fprintf(stderr, "quorix-batch: not every report was written (%d written); see %s\n",
                     script.reports_written(), messages_path.c_str());
    return status;
}

} // namespace quorix::batch
