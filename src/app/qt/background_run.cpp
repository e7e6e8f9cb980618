#include "app/qt/background_run.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>

#include <chrono>

#include "data/text_format.h"

namespace quorix::qt {

std::string typed_number_text(const QLineEdit* field)
{
    return ascii_number_text(field->text().trimmed().toStdString());
}

QLineEdit* add_setting_field(QHBoxLayout* row, QWidget* box, const QString& caption, const QString& value,
                             int width)
{
    row->addWidget(new QLabel(caption, box));
    auto* field = new QLineEdit(value, box);
    field->setAlignment(Qt::AlignCenter);
    field->setMaximumWidth(width);
    row->addWidget(field);
    return field;
}

BackgroundRun::~BackgroundRun()
{
    stop();
}

void BackgroundRun::build_controls(QWidget* box, QHBoxLayout* row)
{
    start_ = new QPushButton(QStringLiteral("開始"), box);
    cancel_ = new QPushButton(QStringLiteral("中止"), box);
    cancel_->setEnabled(false);
    // Enter in a field starts the simulation, never closes the dialog.
    start_->setDefault(true);
    row->addWidget(start_);
    row->addWidget(cancel_);
    row->addStretch(1);
    connect(cancel_, &QPushButton::clicked, this, &BackgroundRun::cancel);
    // The bar has a row of its own, so its width never follows the status
    // line's text.
    progress_ = new QProgressBar(box);
    progress_->setRange(0, 1);
    progress_->setValue(0);
    progress_->setFormat(QStringLiteral("%v / %m"));
    progress_->setTextVisible(false);
}

void BackgroundRun::begin(int draws, const QString& running_text)
{
    cancel_flag_ = false;
    start_->setEnabled(false);
    cancel_->setEnabled(true);
    progress_->setRange(0, draws);
    progress_->setValue(0);
    progress_->setTextVisible(true);
    status_->setText(running_text);
}

ParallelOptions BackgroundRun::parallel_options()
{
    // The draws spread over the worker threads of parallel_for; their
    // progress comes back through the event loop.
    ParallelOptions options;
    options.threads = threads_;
    options.cancel = &cancel_flag_;
    options.progress_interval = std::chrono::milliseconds(100);
    options.progress = [this](size_t done, size_t count) {
        QMetaObject::invokeMethod(
            this, [this, done, count] { show_progress(done, count); }, Qt::QueuedConnection);
    };
    return options;
}

void BackgroundRun::cancel()
{
    if (!running())
        return;
    cancel_flag_ = true;
    cancel_->setEnabled(false);
    status_->setText(QStringLiteral("中止しています..."));
}

void BackgroundRun::stop()
{
    if (!worker_.joinable())
        return;
    cancel_flag_ = true;
    worker_.join();
}

void BackgroundRun::show_progress(size_t done, size_t count)
{
    // A report queued before the run was stopped finds no run.
    if (!running())
        return;
    progress_->setRange(0, static_cast<int>(count));
    progress_->setValue(static_cast<int>(done));
}

void BackgroundRun::end()
{
    if (worker_.joinable())
        worker_.join();
    start_->setEnabled(true);
    cancel_->setEnabled(false);
}

} // namespace quorix::qt
