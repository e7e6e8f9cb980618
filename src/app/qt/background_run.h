// A simulation run off the GUI thread, as the window's analysis dialogs run
// theirs: the 開始 and 中止 buttons, a progress bar counting the draws, the
// status line, and the worker thread with its cancel flag. Progress and the
// result come back to the GUI thread through its event loop alone: the
// result is handed over by the queued call that ends the run, so nothing
// the worker writes is read while it runs.
#pragma once

#include <QObject>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "tally/simulation.h"

QT_BEGIN_NAMESPACE
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QWidget;
QT_END_NAMESPACE

namespace quorix::qt {

// A field's text with the full-width forms a Japanese input method types
// read as ASCII, ready for a number's parse.
std::string typed_number_text(const QLineEdit* field);

// A setting of a run in `row`: its caption, then its field (centred, at most
// `width` pixels wide) holding `value`; both children of `box`.
QLineEdit* add_setting_field(QHBoxLayout* row, QWidget* box, const QString& caption, const QString& value,
                             int width);

class BackgroundRun : public QObject
{
public:
    // The work of a run on the worker thread: the draws under `options`
    // (their threads, the cancel flag and the progress reports) into the
    // result; false with the reason when it cannot run.
    template <typename Result>
    using Work = std::function<bool(const ParallelOptions& options, Result& result, std::string& error)>;
    // Called on the GUI thread once the run has ended (completed, cancelled
    // or failed), the buttons ready for the next.
    template <typename Result>
    using Done = std::function<void(std::shared_ptr<Result> result, bool ok, const QString& error)>;

    BackgroundRun() = default;
    // Stops a run under way (the owner's data the work reads must outlive it).
    ~BackgroundRun() override;

    // The buttons, children of `box`, at the end of the settings' `row`, and
    // the bar, for the owner to lay out; 中止 cancels. Before a run the bar
    // shows no count.
    void build_controls(QWidget* box, QHBoxLayout* row);
    // The line that tells how the run goes (the owner's, laid out by it).
    void set_status_label(QLabel* label) { status_ = label; }
    // Threads of a run (0 = all the machine has).
    void set_threads(unsigned threads) { threads_ = threads; }

    QPushButton* start_button() const { return start_; }
    QPushButton* cancel_button() const { return cancel_; }
    QProgressBar* progress_bar() const { return progress_; }
    bool running() const { return worker_.joinable(); }

    // Starts `work` on a thread of its own for `draws` draws, the status line
    // saying `running_text`; `on_done` takes its result.
    template <typename Result>
    void start(int draws, const QString& running_text, Work<Result> work, Done<Result> on_done)
    {
        begin(draws, running_text);
        worker_ = std::thread(
            [this, options = parallel_options(), work = std::move(work), on_done = std::move(on_done)] {
                auto result = std::make_shared<Result>();
                std::string error;
                const bool ok = work(options, *result, error);
                const QString message = QString::fromUtf8(error.c_str());
                QMetaObject::invokeMethod(
                    this,
                    [this, on_done, result, ok, message] {
                        end();
                        on_done(result, ok, message);
                    },
                    Qt::QueuedConnection);
            });
    }
    // Asks the run under way to stop; it ends (on_done called) once the
    // draws under way are done.
    void cancel();
    // Cancels the run under way and waits for its thread. Its on_done still
    // comes through the event loop while this object lives; once it goes,
    // the queued end goes with it.
    void stop();

private:
    void begin(int draws, const QString& running_text);
    ParallelOptions parallel_options();
    void show_progress(size_t done, size_t count);
    void end();

    QPushButton* start_ = nullptr;
    QPushButton* cancel_ = nullptr;
    QProgressBar* progress_ = nullptr;
    QLabel* status_ = nullptr;
    unsigned threads_ = 0;
    std::thread worker_;
    std::atomic<bool> cancel_flag_{false};
};

} // namespace quorix::qt
