// The whole contract between the program's logic and a window: every place
// where a command touches the screen goes through one of these operations.
// The Qt window implements it; tests, benchmarks and fuzz targets drive the
// dialog through a window without a screen that keeps the controls in memory.
#pragma once

#include <optional>
#include <string>

namespace quorix {

struct Rect
{
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    int width() const { return right - left; }
    int height() const { return bottom - top; }
};

struct Rgb
{
    int red = 0;
    int green = 0;
    int blue = 0;
    bool operator==(const Rgb&) const = default;
};

class WindowOps
{
public:
    virtual ~WindowOps() = default;

    // Drop-down lists (1000, 1001, 1002).
    virtual void list_clear(int id) = 0;
    virtual void list_append(int id, const std::string& text) = 0;
    virtual void list_select(int id, int index) = 0;
    virtual int list_selected(int id) const = 0;

    // Edits and buttons: captions, texts, read-only switch.
    virtual void set_text(int id, const std::string& text) = 0;
    virtual std::string text(int id) const = 0;
    virtual void set_read_only(int id, bool read_only) = 0;
    // Whether an edit is read-only now (the user cannot type into it).
    virtual bool read_only(int id) const = 0;

    // Check box 1041.
    virtual void set_checked(int id, bool checked) = 0;
    virtual bool checked(int id) const = 0;

    // Spinner 1006, attached to edit 1003: setting the position writes it there as text.
    virtual void set_spinner_range(int id, int lowest, int highest) = 0;
    virtual void set_spinner_pos(int id, int pos) = 0;

    // The window itself.
    virtual void set_title(const std::string& text) = 0;
    virtual void repaint() = 0;
    // Rectangle of a control in window coordinates (pixels).
    virtual Rect control_rect(int id) const = 0;

    // Drawing into the client area.
    virtual void fill_rect(const Rect& rect, Rgb color) = 0;
    virtual void select_font(const std::string& face, int height, int weight) = 0;
    virtual void set_text_color(Rgb color) = 0;
    virtual void draw_text(int x, int y, const std::string& text) = 0;
    virtual int text_width(const std::string& text) = 0;

    // Modal boxes. ask_yes_no shows a question icon and returns true for "Yes".
    virtual void message_box(const std::string& text) = 0;
    virtual bool ask_yes_no(const std::string& text) = 0;
    // The same question with "No" as the default answer (Enter answers No):
    // for questions whose "Yes" loses work.
    virtual bool ask_yes_no_default_no(const std::string& text) { return ask_yes_no(text); }
    // Save-as chooser: filter display text and pattern, default extension.
    // Returns the full path chosen, or nothing when cancelled.
    virtual std::optional<std::string> choose_save_path(const std::string& filter_text,
                                                        const std::string& pattern,
                                                        const std::string& default_ext) = 0;
    // The about box (caption "バージョン情報 Quorix").
    virtual void show_about() = 0;

    // A one-line status under the guidance panel: what the last command did
    // (an update not yet saved, a saved file, a reload). It opens no box and
    // waits for nothing; "" clears it.
    virtual void set_status(const std::string& /*text*/) {}
};

} // namespace quorix
