// The run off the GUI thread the analysis dialogs share: the result comes
// back on the GUI thread after the progress reports sent before it, the
// buttons follow the run, 中止 reaches the work through the cancel flag, and
// a run whose owner goes is stopped without its end being called.
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QThread>
#include <QWidget>

#include <atomic>
#include <memory>
#include <string>
#include <thread>

#include "app/qt/background_run.h"
#include "gui_support.h"

using namespace quorix;
using namespace quorix::qt;

namespace {

// A run's result: what the work saw and where the end ran.
struct Outcome
{
    int value = 0;
    bool saw_cancel = false;
};

// Waits on the worker thread until the run is cancelled.
bool wait_for_cancel(const ParallelOptions& options)
{
    while (!options.cancel->load())
        std::this_thread::yield();
    return true;
}

// The parts a dialog lays out around a run.
struct Controls
{
    QWidget box;
    QHBoxLayout* row = new QHBoxLayout(&box);
    QLabel* status = new QLabel(&box);
    std::unique_ptr<BackgroundRun> run = std::make_unique<BackgroundRun>();

    Controls()
    {
        run->build_controls(&box, row);
        run->set_status_label(status);
    }
};

} // namespace

class TestBackgroundRun : public QObject
{
    Q_OBJECT

private slots:
    void completed_run_hands_its_result_to_the_gui_thread();
    void failed_run_hands_its_reason();
    void cancel_reaches_the_work_and_the_run_ends();
    void run_whose_owner_goes_is_stopped_without_its_end();
    void setting_field_reads_full_width_digits();
};

void TestBackgroundRun::completed_run_hands_its_result_to_the_gui_thread()
{
    Controls controls;
    QVERIFY(!controls.run->progress_bar()->isTextVisible());
    QVERIFY(!controls.run->cancel_button()->isEnabled());
    QThread* const gui = QThread::currentThread();
    bool done = false;
    controls.run->start<Outcome>(
        7, QStringLiteral("実行中..."),
        [](const ParallelOptions& options, Outcome& result, std::string&) {
            options.progress(3, 7);
            result.value = 42;
            return true;
        },
        [&](std::shared_ptr<Outcome> result, bool ok, const QString& error) {
            QCOMPARE(QThread::currentThread(), gui);
            QVERIFY(ok);
            QVERIFY(error.isEmpty());
            QCOMPARE(result->value, 42);
            // The run has ended before its end is told.
            QVERIFY(!controls.run->running());
            QVERIFY(controls.run->start_button()->isEnabled());
            done = true;
        });
    QVERIFY(controls.run->running());
    QCOMPARE(controls.status->text(), QStringLiteral("実行中..."));
    QVERIFY(!controls.run->start_button()->isEnabled());
    QVERIFY(controls.run->cancel_button()->isEnabled());
    QVERIFY(controls.run->progress_bar()->isTextVisible());
    QTRY_VERIFY(done);
    // The report queued before the end was shown.
    QCOMPARE(controls.run->progress_bar()->maximum(), 7);
    QCOMPARE(controls.run->progress_bar()->value(), 3);
    QVERIFY(!controls.run->cancel_button()->isEnabled());
}

void TestBackgroundRun::failed_run_hands_its_reason()
{
    Controls controls;
    bool done = false;
    controls.run->start<Outcome>(
        1, QString(),
        [](const ParallelOptions&, Outcome&, std::string& error) {
            error = "選挙区がありません";
            return false;
        },
        [&](std::shared_ptr<Outcome>, bool ok, const QString& error) {
            QVERIFY(!ok);
            QCOMPARE(error, QStringLiteral("選挙区がありません"));
            done = true;
        });
    QTRY_VERIFY(done);
}

void TestBackgroundRun::cancel_reaches_the_work_and_the_run_ends()
{
    Controls controls;
    bool done = false;
    controls.run->start<Outcome>(
        1000, QStringLiteral("実行中..."),
        [](const ParallelOptions& options, Outcome& result, std::string&) {
            result.saw_cancel = wait_for_cancel(options);
            return true;
        },
        [&](std::shared_ptr<Outcome> result, bool, const QString&) {
            QVERIFY(result->saw_cancel);
            done = true;
        });
    QTest::mouseClick(controls.run->cancel_button(), Qt::LeftButton);
    QCOMPARE(controls.status->text(), QStringLiteral("中止しています..."));
    QVERIFY(!controls.run->cancel_button()->isEnabled());
    QTRY_VERIFY(done);
    QVERIFY(controls.run->start_button()->isEnabled());
    // 中止 with no run under way changes nothing.
    controls.status->setText(QStringLiteral("完了"));
    controls.run->cancel();
    QCOMPARE(controls.status->text(), QStringLiteral("完了"));
}

void TestBackgroundRun::run_whose_owner_goes_is_stopped_without_its_end()
{
    Controls controls;
    std::atomic<bool> worked{false};
    bool done = false;
    controls.run->start<Outcome>(
        1000, QString(),
        [&worked](const ParallelOptions& options, Outcome&, std::string&) {
            worked = wait_for_cancel(options);
            return true;
        },
        [&](std::shared_ptr<Outcome>, bool, const QString&) { done = true; });
    // Going waits for the worker, which has seen the cancel flag.
    controls.run.reset();
    QVERIFY(worked);
    QCoreApplication::processEvents();
    QVERIFY(!done);
}

void TestBackgroundRun::setting_field_reads_full_width_digits()
{
    QWidget box;
    auto* row = new QHBoxLayout(&box);
    QLineEdit* field =
        add_setting_field(row, &box, QStringLiteral("乱数シード"), QStringLiteral(" １２３ "), 110);
    QCOMPARE(field->maximumWidth(), 110);
    QCOMPARE(row->count(), 2);
    QCOMPARE(typed_number_text(field), std::string("123"));
}

QUORIX_GUI_TEST_MAIN(TestBackgroundRun)
#include "test_background_run.moc"
