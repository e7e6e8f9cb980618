// The main window: every control of the main dialog at its place, the event
// wiring to CQuorixDlg's handlers, and the window operations the logic uses
// to fill the controls, draw the guidance panel and open boxes.
#pragma once

#include <QColor>
#include <QDialog>
#include <QFont>
#include <QList>
#include <QPoint>
#include <QPointer>
#include <QSet>

#include <map>

#include "app/qt/dialog_units.h"
#include "ui/window_ops.h"

class QAbstractButton;
class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenuBar;
class QPainter;

namespace quorix {
class CQuorixDlg;
}

namespace quorix::qt {

class DistrictMapDialog;
class UpDownControl;

class QuorixWindow : public QDialog, public WindowOps
{
    Q_OBJECT
public:
    explicit QuorixWindow(QWidget* parent = nullptr);
    ~QuorixWindow() override;

    // The main dialog whose handlers the controls call (not owned).
    void attach(CQuorixDlg* dialog) { dialog_ = dialog; }
    CQuorixDlg* dialog() const { return dialog_; }

    // Controls by identifier (nullptr for an unknown identifier or another kind).
    QWidget* control(int id) const;
    QLineEdit* edit(int id) const;
    QComboBox* list(int id) const;
    QAbstractButton* button(int id) const;
    QCheckBox* check_box(int id) const;
    UpDownControl* spinner(int id) const;

    const DialogUnits& units() const { return units_; }
    QAction* about_action() const { return about_action_; }
    // "議席グラフ..." (Ctrl+G): the seat chart of the last tally or allocation run.
    QAction* chart_action() const { return chart_action_; }
    // "シナリオ分析..." (Ctrl+J): swing and simulation of the current election.
    QAction* scenario_action() const { return scenario_action_; }
    // "衆議院全体..." (Ctrl+H): the whole House of the last tally or allocation run.
    QAction* house_action() const { return house_action_; }
    // "選挙区地図..." (Ctrl+M): the district map of the last tally or allocation run.
    QAction* district_map_action() const { return district_map_action_; }
    // Opens the 選挙区地図 view of the election as last worked, over `parent`
    // (nullptr: this window), without blocking either; a view opened before
    // is closed. A click on a district shows it in the table view. nullptr,
    // after a message, while nothing has been tallied.
    DistrictMapDialog* open_district_map(QWidget* parent = nullptr);
    // The menu bar 分析 above the controls: the three views above, the
    // district map, the pact editor and the forecast (not ready yet: disabled).
    QMenuBar* menu_bar() const { return menu_bar_; }
    // "選挙協力...": the pact editor; the pacts it accepts are the session's.
    QAction* pact_action() const { return pact_action_; }
    QAction* forecast_action() const { return forecast_action_; }
    // Right of the menu bar: the pacts in force (「選挙協力: 立憲・共産・社民」), or empty.
    QLabel* pact_label() const { return pact_label_; }
    // Number of paint events handled so far.
    int paint_count() const { return paint_count_; }
    // The texts drawn into the guidance panel by the latest paint, in order.
    struct DrawnText
    {
        QPoint at;
        QColor color;
        QString text;
    };
    const QList<DrawnText>& drawn_texts() const { return drawn_texts_; }
    // The client area as it is drawn now.
    QImage screenshot();
    // The status line under the guidance panel (set_status).
    QLabel* status_line() const { return status_; }
    // The caption of the form shown (what a form's hints say), under the
    // status line; the window's title names the program and the elections.
    QLabel* caption_line() const { return caption_; }

    // WindowOps.
    void list_clear(int id) override;
    void list_append(int id, const std::string& text) override;
    void list_select(int id, int index) override;
    int list_selected(int id) const override;
    void set_text(int id, const std::string& text) override;
    std::string text(int id) const override;
    void set_read_only(int id, bool read_only) override;
    bool read_only(int id) const override;
    void set_checked(int id, bool checked) override;
    bool checked(int id) const override;
    void set_spinner_range(int id, int lowest, int highest) override;
    void set_spinner_pos(int id, int pos) override;
    void set_title(const std::string& text) override;
    void repaint() override;
    Rect control_rect(int id) const override;
    void fill_rect(const Rect& rect, Rgb color) override;
    void select_font(const std::string& face, int height, int weight) override;
    void set_text_color(Rgb color) override;
    void draw_text(int x, int y, const std::string& text) override;
    int text_width(const std::string& text) override;
    void message_box(const std::string& text) override;
    bool ask_yes_no(const std::string& text) override;
    std::optional<std::string> choose_save_path(const std::string& filter_text, const std::string& pattern,
                                                const std::string& default_ext) override;
    bool ask_yes_no_default_no(const std::string& text) override;
    void show_about() override;
    void set_status(const std::string& text) override;

    // The 予測 view of the single-member election set up as type 0 (a
    // message instead while it is not).
    void open_poll_dialog();

    // Ends the window ("処理終了", Escape, close box) only when the main
    // dialog agrees: with unsaved table edits it asks first.
    void done(int result) override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    // The controls in rows, as the dialog template places them (dialog
    // units), created in their tab order.
    void build_controls();
    void build_lists();
    void build_district_fields();
    void build_command_buttons();
    void build_grid();
    void fit_vote_cell(QLineEdit* votes);
    void build_status_line();
    // "Quorix：2014年小選挙区・1993年中選挙区", and the election type once one is chosen.
    QString program_title() const;
    QLineEdit* add_edit(int id, const QRect& geometry, bool read_only, bool centred = true);
    QAbstractButton* add_button(int id, const QString& caption, const QRect& geometry);
    void add_label(const QString& caption, const QRect& geometry, Qt::Alignment alignment);
    QComboBox* add_list(int id, const QRect& geometry, int dropped_height);
    void prepare(QWidget* widget, int id, const QRect& geometry);
    void apply_read_only_look(QLineEdit* edit);
    void fit_font(QLineEdit* line, const QString& text);
    void run(void (CQuorixDlg::*handler)());
    void request_paint();
    void show_seat_chart();
    void show_scenarios();
    void show_house();
    void build_menu_bar();
    void show_pact_editor();
    void refresh_pact_label();
    void enter_pressed();

    CQuorixDlg* dialog_ = nullptr;
    QFont dialog_font_;
    DialogUnits units_;
    std::map<int, QWidget*> controls_;
    QAction* about_action_ = nullptr;
    QAction* chart_action_ = nullptr;
    QAction* scenario_action_ = nullptr;
    QAction* house_action_ = nullptr;
    QAction* district_map_action_ = nullptr;
    QPointer<DistrictMapDialog> district_map_;
    QMenuBar* menu_bar_ = nullptr;
    QAction* pact_action_ = nullptr;
    QAction* forecast_action_ = nullptr;
    QLabel* pact_label_ = nullptr;
    QLabel* status_ = nullptr;
    QLabel* caption_ = nullptr;
    // True while the program itself fills or selects a list: only the user's
    // changes of a selection reach the handlers.
    bool filling_lists_ = false;

    // Drawing state of the guidance panel; the painter exists only during a paint.
    QPainter* painter_ = nullptr;
    QFont draw_font_;
    QColor text_color_ = Qt::black;
    int paint_count_ = 0;
    QList<DrawnText> drawn_texts_;
    QSet<QString> messages_from_paint_;
};

} // namespace quorix::qt
