// A window without a screen: keeps every control's state in memory, records
// every message box in order and answers questions and file choosers from a
// script. Tests, benchmarks and fuzz targets drive the main dialog through it.
#pragma once

#include <deque>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "ui/window_ops.h"

namespace quorix {

class ScriptedWindow : public WindowOps
{
public:
    enum class BoxKind { Ok, YesNo };
    struct Box
    {
        BoxKind kind;
        std::string text;
        bool default_no = false; // a yes/no question whose default answer is No
    };
    struct DrawnText
    {
        int x;
        int y;
        Rgb color;
        std::string text;
    };

    ScriptedWindow();

    // Script: answers to the next questions (when none is queued: default_answer),
    // and paths for the next file choosers (nothing = cancel; none queued = cancel).
    void queue_answer(bool yes) { answers_.push_back(yes); }
    void queue_save_path(std::optional<std::string> path) { save_paths_.push_back(std::move(path)); }
    bool default_answer = true;

    // What happened.
    std::vector<Box> boxes;
    std::vector<std::string> message_texts() const;
    void clear_boxes() { boxes.clear(); }
    std::vector<DrawnText> drawn_texts;
    std::vector<Rect> filled_rects;
    int repaint_count = 0;
    int about_count = 0;
    std::string title;
    // The status line as it reads now, and every text it was given, in order
    // (kept apart from the boxes: it is no message box).
    std::string status;
    std::vector<std::string> status_history;
    struct Chooser
    {
        std::string filter_text, pattern, default_ext;
    };
    std::vector<Chooser> choosers;

    // Control state, readable by tests.
    const std::vector<std::string>& list_items(int id) const;
    int spinner_lowest(int id) const;
    int spinner_highest(int id) const;
    int spinner_pos(int id) const;

    // Selecting an entry as a user would (does not run the handler).
    void user_select(int id, int index) { list_select(id, index); }
    void user_type(int id, const std::string& text) { texts_[id] = text; }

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
    void repaint() override { ++repaint_count; }
    Rect control_rect(int id) const override;
    void fill_rect(const Rect& rect, Rgb color) override;
    void select_font(const std::string& face, int height, int weight) override;
    void set_text_color(Rgb color) override { text_color_ = color; }
    void draw_text(int x, int y, const std::string& text) override;
    int text_width(const std::string& text) override;
    void message_box(const std::string& text) override;
    bool ask_yes_no(const std::string& text) override;
    bool ask_yes_no_default_no(const std::string& text) override;
    std::optional<std::string> choose_save_path(const std::string& filter_text, const std::string& pattern,
                                                const std::string& default_ext) override;
    void show_about() override { ++about_count; }
    void set_status(const std::string& text) override;

private:
    struct List
    {
        std::vector<std::string> items;
        int selected = -1;
    };
    struct Spin
    {
        int lowest = 0, highest = 100, pos = 0;
    };
    std::map<int, List> lists_;
    std::map<int, std::string> texts_;
    std::map<int, bool> read_only_;
    std::map<int, bool> checked_;
    std::map<int, Spin> spinners_;
    std::deque<bool> answers_;
    std::deque<std::optional<std::string>> save_paths_;
    Rgb text_color_;
    std::string font_face_;

    bool answer(const Box& box);
};

} // namespace quorix
