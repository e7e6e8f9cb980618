/*
 * Stands in for the real window by keeping control state in maps keyed by control id and logging
 * what the dialog shows. Setters create an entry on first use; getters leave the maps alone and
 * return a neutral value for an id never set. Questions and file choosers are logged first, then
 * answered from queues in the order the script filled them.
 */
#include "drivers/scripted_window.h"

#include "ui/controls.h"

namespace quorix {

ScriptedWindow::ScriptedWindow() = default;

std::vector<std::string> ScriptedWindow::message_texts() const
{
    std::vector<std::string> texts;
    texts.reserve(boxes.size());
    for (const Box& box : boxes)
        texts.push_back(box.text);
    return texts;
}

bool ScriptedWindow::read_only(int id) const
{
    auto it = read_only_.find(id);
    return it != read_only_.end() && it->second;
}

const std::vector<std::string>& ScriptedWindow::list_items(int id) const
{
    // Shared empty list, static so that the returned reference stays valid for an unknown id.
    static const std::vector<std::string> none;
    auto it = lists_.find(id);
    return it == lists_.end() ? none : it->second.items;
}

int ScriptedWindow::spinner_lowest(int id) const
{
    auto it = spinners_.find(id);
    // An untouched spinner reads 0 here, but once its position alone has been set the entry exists
    // and reads the default highest, 100.
    return it == spinners_.end() ? 0 : it->second.lowest;
}

int ScriptedWindow::spinner_highest(int id) const
{
    auto it = spinners_.find(id);
    return it == spinners_.end() ? 0 : it->second.highest;
}

int ScriptedWindow::spinner_pos(int id) const
{
    auto it = spinners_.find(id);
    return it == spinners_.end() ? 0 : it->second.pos;
}

void ScriptedWindow::list_clear(int id)
{
    // Replacing the whole entry also resets the selection to -1.
    lists_[id] = List{};
}

void ScriptedWindow::list_append(int id, const std::string& text)
{
    lists_[id].items.push_back(text);
}

void ScriptedWindow::list_select(int id, int index)
{
    List& list = lists_[id];
    // Any index outside the list deselects: with three entries 0..2 are kept, while 3 or -1 gives
    // -1. An unknown id has no entries, so it ends at -1 too.
    list.selected = (index >= 0 && index < static_cast<int>(list.items.size())) ? index : -1;
}

int ScriptedWindow::list_selected(int id) const
{
    auto it = lists_.find(id);
    return it == lists_.end() ? -1 : it->second.selected;
}

void ScriptedWindow::set_text(int id, const std::string& text)
{
    texts_[id] = text;
}

std::string ScriptedWindow::text(int id) const
{
    auto it = texts_.find(id);
    return it == texts_.end() ? std::string() : it->second;
}

void ScriptedWindow::set_read_only(int id, bool read_only)
{
    read_only_[id] = read_only;
}

void ScriptedWindow::set_checked(int id, bool checked)
{
    checked_[id] = checked;
}

bool ScriptedWindow::checked(int id) const
{
    auto it = checked_.find(id);
    return it != checked_.end() && it->second;
}

void ScriptedWindow::set_spinner_range(int id, int lowest, int highest)
{
    Spin& spin = spinners_[id];
    spin.lowest = lowest;
    spin.highest = highest;
}

void ScriptedWindow::set_spinner_pos(int id, int pos)
{
    spinners_[id].pos = pos;
    // Moving this spinner also rewrites the district field's text. The link is one-way: typing
    // into the field leaves the position as it was.
    if (id == ctl::Spinner)
        texts_[ctl::District] = std::to_string(pos);
}

void ScriptedWindow::set_title(const std::string& text)
{
    title = text;
}

Rect ScriptedWindow::control_rect(int id) const
{
    // A fixed layout good enough for the panel arithmetic: 1.5 pixels per dialog unit.
    if (id == ctl::Menu1)
        return Rect{10, 70, 133, 219};
    if (id == ctl::MessageLine)
        return Rect{291, 234, 844, 252};
    return Rect{};
}

void ScriptedWindow::fill_rect(const Rect& rect, Rgb /*color*/)
{
    // Only the rectangle is kept; the colour is dropped.
    filled_rects.push_back(rect);
}

void ScriptedWindow::select_font(const std::string& face, int /*height*/, int /*weight*/)
{
    font_face_ = face;
}

void ScriptedWindow::draw_text(int x, int y, const std::string& text)
{
    // Each text is stored with the colour last given to set_text_color, so that call has to come
    // first.
    drawn_texts.push_back(DrawnText{x, y, text_color_, text});
}

int ScriptedWindow::text_width(const std::string& text)
{
    // Ten pixels per ASCII character, twenty per other character.
    int width = 0;
    // Counts UTF-8 characters by their first byte and skips continuation bytes (10xxxxxx). "A自" is
    // 41 E8 87 AA: 10 for 41, 20 for E8, nothing for the other two, 30 in all.
    for (size_t i = 0; i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c < 0x80)
            width += 10;
        else if ((c & 0xC0) != 0x80)
            width += 20;
    }
    return width;
}

void ScriptedWindow::message_box(const std::string& text)
{
    boxes.push_back(Box{BoxKind::Ok, text});
}

bool ScriptedWindow::ask_yes_no(const std::string& text)
{
    return answer(Box{BoxKind::YesNo, text});
}

bool ScriptedWindow::ask_yes_no_default_no(const std::string& text)
{
    // The extra true only marks the logged box; the reply comes from the script as for any
    // question, so an empty queue still gives default_answer, not No.
    return answer(Box{BoxKind::YesNo, text, true});
}

bool ScriptedWindow::answer(const Box& box)
{
    // Logged before the reply is chosen, so boxes keeps questions and plain messages in one order.
    boxes.push_back(box);
    if (answers_.empty())
        return default_answer;
    const bool yes = answers_.front();
    answers_.pop_front();
    return yes;
}

void ScriptedWindow::set_status(const std::string& text)
{
    status = text;
    status_history.push_back(text);
}

std::optional<std::string> ScriptedWindow::choose_save_path(const std::string& filter_text,
                                                            const std::string& pattern,
                                                            const std::string& default_ext)
{
    // The request is logged even when the reply is a cancel.
    choosers.push_back(Chooser{filter_text, pattern, default_ext});
    if (save_paths_.empty())
        return std::nullopt;
    // A queued nullopt is passed on as a cancel and uses up its place in the queue.
    std::optional<std::string> path = std::move(save_paths_.front());
    save_paths_.pop_front();
    return path;
}

} // namespace quorix
