// A small up-down control attached to an edit (its buddy): each step writes
// the new position into the buddy as decimal text, the position wraps at
// both ends of the range, and the arrow keys step it while the buddy has the
// focus. Holding an arrow down repeats the step.
#pragma once

#include <QBasicTimer>
#include <QWidget>

class QLineEdit;

namespace quorix::qt {

class UpDownControl : public QWidget
{
    Q_OBJECT
public:
    explicit UpDownControl(QWidget* parent = nullptr);

    void set_buddy(QLineEdit* buddy);
    QLineEdit* buddy() const { return buddy_; }

    // The up arrow moves towards highest; highest may be below lowest.
    void set_range(int lowest, int highest);
    int lowest() const { return lowest_; }
    int highest() const { return highest_; }
    // Sets the position and writes it into the buddy.
    void set_pos(int pos);
    int pos() const { return pos_; }

    // One step as a click on the upper or lower arrow does.
    void step_up() { step(true); }
    void step_down() { step(false); }

signals:
    void position_changed(int pos);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    QSize sizeHint() const override;

private:
    enum class Part { None, Up, Down };
    void step(bool up);
    void write_buddy();
    bool handle_key(QKeyEvent* event);
    QRect part_rect(Part part) const;

    QLineEdit* buddy_ = nullptr;
    int lowest_ = 0;
    int highest_ = 100;
    int pos_ = 0;
    Part pressed_ = Part::None;
    QBasicTimer repeat_;
};

} // namespace quorix::qt
