/*
 * Turns mouse presses, a repeat timer and the Up and Down keys into single steps of one position,
 * and paints the two arrow buttons. Each of these inputs ends in step(), which starts from the
 * number in the buddy, moves it by one, writes the result back and then emits position_changed.
 * Keys arrive either through the control's own focus or through an event filter on the buddy, and
 * handle_key serves both. pressed_ is set on a press and cleared on release; the timer and the
 * painting read it in between.
 */
#include "app/qt/updown_control.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOption>

namespace quorix::qt {

namespace {

constexpr int kFirstRepeatDelay = 400; // ms before an arrow held down repeats
constexpr int kRepeatInterval = 60;

} // namespace

UpDownControl::UpDownControl(QWidget* parent) : QWidget(parent)
{
    // Qt does not clear the background under this attribute, so paintEvent has to fill the whole
    // rectangle itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Like the up-down control of a dialog, it is not a tab stop: the keys
    // reach it through its buddy.
    setFocusPolicy(Qt::ClickFocus);
}

void UpDownControl::set_buddy(QLineEdit* buddy)
{
    // Without this the former buddy's arrow keys would go on stepping the control.
    if (buddy_)
        buddy_->removeEventFilter(this);
    buddy_ = buddy;
    if (buddy_)
        buddy_->installEventFilter(this);
}

void UpDownControl::set_range(int lowest, int highest)
{
    lowest_ = lowest;
    highest_ = highest;
}

// Neither clamps to the range nor emits position_changed; only a step does that.
void UpDownControl::set_pos(int pos)
{
    pos_ = pos;
    write_buddy();
}

void UpDownControl::write_buddy()
{
    if (!buddy_)
        return;
    const QString text = QString::number(pos_);
    // Setting an equal text would still move the cursor and drop the undo history of the edit.
    if (buddy_->text() != text)
        buddy_->setText(text);
}

void UpDownControl::step(bool up)
{
    const int low = qMin(lowest_, highest_);
    const int high = qMax(lowest_, highest_);
    // A number typed into the buddy is where the step starts from.
    int current = pos_;
    if (buddy_) {
        bool ok = false;
        // Text that is empty or no number leaves ok false, and the step starts from pos_.
        const int typed = buddy_->text().trimmed().toInt(&ok);
        if (ok)
            current = typed;
    }
    // With a range of 1..5, a typed 900 becomes 5 first, so a step up then wraps to 1.
    current = qBound(low, current, high);
    // Up means towards highest_: for lowest 10 and highest 1, up gives -1 and down gives +1.
    const int delta = (up == (highest_ >= lowest_)) ? 1 : -1;
    // Step in 64 bits so that a range ending at the int limits cannot overflow.
    long long next = static_cast<long long>(current) + delta;
    if (next > high)
        next = low;
    else if (next < low)
        next = high;
    pos_ = static_cast<int>(next);
    write_buddy();
    emit position_changed(pos_);
}

bool UpDownControl::handle_key(QKeyEvent* event)
{
    // Shift is let through, so Shift with an arrow key steps too.
    if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    if (event->key() == Qt::Key_Up) {
        step_up();
        return true;
    }
    if (event->key() == Qt::Key_Down) {
        step_down();
        return true;
    }
    return false;
}

bool UpDownControl::eventFilter(QObject* watched, QEvent* event)
{
    // Returning true keeps the key from the edit; other keys reach it as usual.
    if (watched == buddy_ && event->type() == QEvent::KeyPress)
        return handle_key(static_cast<QKeyEvent*>(event));
    return QWidget::eventFilter(watched, event);
}

void UpDownControl::keyPressEvent(QKeyEvent* event)
{
    if (!handle_key(event))
        QWidget::keyPressEvent(event);
}

QRect UpDownControl::part_rect(Part part) const
{
    const int half = height() / 2;
    if (part == Part::Up)
        return QRect(0, 0, width(), half);
    // The lower part takes the odd pixel: a height of 25 splits into 12 and 13.
    return QRect(0, half, width(), height() - half);
}

void UpDownControl::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    pressed_ = part_rect(Part::Up).contains(event->position().toPoint()) ? Part::Up : Part::Down;
    step(pressed_ == Part::Up);
    repeat_.start(kFirstRepeatDelay, this);
    update();
}

void UpDownControl::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        pressed_ = Part::None;
        repeat_.stop();
        update();
    }
    QWidget::mouseReleaseEvent(event);
}

void UpDownControl::timerEvent(QTimerEvent* event)
{
    if (event->timerId() != repeat_.timerId()) {
        QWidget::timerEvent(event);
        return;
    }
    if (pressed_ == Part::None) {
        repeat_.stop();
        return;
    }
    step(pressed_ == Part::Up);
    // Restarting replaces the long first delay by the short interval.
    repeat_.start(kRepeatInterval, this);
}

QSize UpDownControl::sizeHint() const
{
    return QSize(18, 24);
}

void UpDownControl::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Window));
    for (Part part : {Part::Up, Part::Down}) {
        QStyleOptionButton button;
        button.initFrom(this);
        button.rect = part_rect(part);
        button.state |= (pressed_ == part) ? QStyle::State_Sunken : QStyle::State_Raised;
        style()->drawPrimitive(QStyle::PE_PanelButtonCommand, &button, &painter, this);
        QStyleOption arrow;
        arrow.initFrom(this);
        arrow.rect = button.rect.adjusted(2, 2, -2, -2);
        style()->drawPrimitive(part == Part::Up ? QStyle::PE_IndicatorArrowUp : QStyle::PE_IndicatorArrowDown,
                               &arrow, &painter, this);
    }
}

} // namespace quorix::qt
