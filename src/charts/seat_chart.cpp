#include "charts/seat_chart.h"

#include <QBuffer>
#include <QCursor>
#include <QFontDatabase>
#include <QGraphicsLayout>
#include <QGraphicsScene>
#include <QGraphicsSimpleTextItem>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <QSvgGenerator>
#include <QToolTip>
#include <QtCharts/QBarCategoryAxis>
#include <QtCharts/QBarSeries>
#include <QtCharts/QBarSet>
#include <QtCharts/QChart>
#include <QtCharts/QLegend>
#include <QtCharts/QLineSeries>
#include <QtCharts/QValueAxis>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "charts/party_colors.h"
#include "data/text_file.h"
#include "data/text_format.h"

namespace quorix::charts {

namespace {

// One colour per party code, told apart at a glance and kept the same in every
// chart: 10 (independents) is grey.
// Bars fill this share of their category; the share is split among the sets.
constexpr qreal kBarWidth = 0.85;

QString utf8(const std::string& text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QString real_text(double value)
{
    return utf8(string_printf("%g", value));
}

// A party's name in a legend: the short name the election's profile gives
// it, or its code when the profile names none (a code without candidates,
// which only hand-edited tables give seats).
QString party_label(const SeatSummary& seats, int party)
{
    const std::string name = seats.party_name(party);
    return name.empty() ? QString::number(party) : utf8(name);
}

// The parameters the results shown depend on: the share only matters to
// methods 4 and 5, and the single-member election has neither Cv nor Fdn.
QString parameter_text(const SeatSummary& seats)
{
    QString text = QStringLiteral("Yr=%1").arg(real_text(seats.yr));
    if (seats.type != 0)
        text += QStringLiteral("  Cv=%1").arg(seats.cv);
    if (seats.type != 0 && seats.slot_count > 4)
        text += QStringLiteral("  Fdn=%1%").arg(seats.fdn);
    return text;
}

} // namespace

// Seat counts above the bars. Qt's own bar labels would print a 0 over every
// party without seats in a method; these leave such bars unlabelled and follow
// the plot area when the chart is resized. The counts are set in a face small
// enough for the bars where these are narrow (down to a floor). The taller a
// bar, the more its count matters: counts are placed from the tallest down,
// each right above its bar, and the value axis is raised until the tallest
// count fits under the plot's top. A count that would run into one placed
// before it goes just above that one when this keeps it within a line of its
// bar, and is otherwise left out, so no two counts overlap and none floats
// away from its bar; hovering a bar shows its count in any case.
//
// A bar keeps its text item from one run to the next (hidden while the bar is
// 0), so that a new run changes only the counts that changed.
class BarValueLabels : public QObject
{
    struct Label
    {
        QGraphicsSimpleTextItem* item;
        qsizetype set;
        qsizetype category;
        qreal value;
    };

    // A value axis's range and ticks.
    struct Range
    {
        qreal min;
        qreal max;
        int ticks;
    };

public:
    BarValueLabels(QChart* chart, QBarSeries* series, QValueAxis* axis)
        : QObject(chart), chart_(chart), series_(series), axis_(axis), nice_(new QValueAxis(this)),
          fresh_ticks_(nice_->tickCount())
    {
        for (int size = kSmallest; size <= kLargest; ++size)
            fonts_[static_cast<size_t>(size - kSmallest)] = chart_font(size);
        connect(chart, &QChart::plotAreaChanged, this, [this] { place(); });
        connect(axis, &QValueAxis::rangeChanged, this, [this] { place(); });
    }

    // Counts for the bars' values as they are now, and the value axis from
    // 0..`top` in nice numbers up to where the tallest count fits.
    void show_values(qreal top)
    {
        const QList<QBarSet*> sets = series_->barSets();
        const qsizetype categories = sets.isEmpty() ? 0 : sets.front()->count();
        const size_t bars = static_cast<size_t>(sets.size() * categories);
        for (size_t i = bars; i < items_.size(); ++i) {
            if (items_[i])
                items_[i]->setVisible(false);
        }
        labels_.clear();
        for (qsizetype i = 0; i < sets.size(); ++i) {
            for (qsizetype c = 0; c < categories; ++c) {
                const size_t bar = static_cast<size_t>(i * categories + c);
                const qreal value = sets[i]->at(c);
                if (value <= 0) {
                    if (bar < items_.size() && items_[bar])
                        items_[bar]->setVisible(false);
                    continue;
                }
                labels_.push_back({item(bar), i, c, value});
                labels_.back().item->setText(QString::number(static_cast<int>(value)));
            }
        }
        // The tallest first; on equal values the order of the bars.
        std::stable_sort(labels_.begin(), labels_.end(),
                         [](const Label& a, const Label& b) { return a.value > b.value; });
        place(nice_range({0, top, fresh_ticks_}));
    }

private:
    static constexpr int kLargest = 12; // pixel sizes of the counts
    static constexpr int kSmallest = 9;

    const QFont& font(int size) const { return fonts_[static_cast<size_t>(size - kSmallest)]; }

    // The text item of a bar (set * categories + category), made when the
    // bar first has a count.
    QGraphicsSimpleTextItem* item(size_t bar)
    {
        if (items_.size() <= bar)
            items_.resize(bar + 1, nullptr);
        if (!items_[bar]) {
            auto* item = new QGraphicsSimpleTextItem(chart_);
            item->setFont(font(font_size_));
            item->setBrush(QColor(0x30, 0x30, 0x30));
            item->setZValue(1000);
            item->setVisible(false);
            items_[bar] = item;
        }
        return items_[bar];
    }

    // `range` as the axis's nice numbers make it, with the tick count it has.
    Range nice_range(const Range& range)
    {
        nice_->setTickCount(range.ticks);
        nice_->setRange(range.min, range.max);
        nice_->applyNiceNumbers();
        return {nice_->min(), nice_->max(), nice_->tickCount()};
    }

    // The centre of a bar's top in the chart's coordinates.
    QPointF bar_top(const Label& label) const
    {
        const qreal sets = std::max<qsizetype>(series_->count(), 1);
        const qreal width = series_->barWidth();
        const qreal x = label.category - width / 2 + (label.set + 0.5) * width / sets;
        return chart_->mapToPosition(QPointF(x, label.value), series_);
    }

    // The face of the counts: the largest pixel size at which the widest
    // count is narrower than a bar, so that the counts of neighbouring bars
    // never run into each other. The count of a category's
    // tallest bar is left out of the measure: it stands above its
    // neighbours' counts and may be wider.
    void fit_font()
    {
        const qreal sets = std::max<qsizetype>(series_->count(), 1);
        const qreal bar = chart_->mapToPosition(QPointF(series_->barWidth() / sets, 0), series_).x() -
                          chart_->mapToPosition(QPointF(0, 0), series_).x();
        std::vector<bool> tallest_seen;
        std::vector<QString> measured;
        for (const Label& label : labels_) { // the tallest first
            const size_t category = static_cast<size_t>(label.category);
            if (tallest_seen.size() <= category)
                tallest_seen.resize(category + 1, false);
            if (tallest_seen[category])
                measured.push_back(label.item->text());
            tallest_seen[category] = true;
        }
        int size = kLargest;
        for (; size > kSmallest; --size) {
            const QFontMetricsF metrics(font(size));
            qreal widest = 0;
            for (const QString& text : measured)
                widest = std::max(widest, metrics.horizontalAdvance(text));
            if (widest + 2 <= bar) // a gap between neighbouring counts
                break;
        }
        if (size == font_size_)
            return;
        font_size_ = size;
        for (QGraphicsSimpleTextItem* item : items_) {
            if (item)
                item->setFont(font(size));
        }
    }

    // Room for the tallest count under the plot's top: the axis's top is
    // raised from `range` (in nice numbers) until it has it. Worked out on the
    // plot as it is, so that the axis changes at most once.
    Range with_room(Range range, qreal line)
    {
        const QRectF plot = chart_->plotArea();
        const qreal top_limit = plot.top() - 2;
        const qreal tallest = labels_.front().value;
        for (int raised = 0; raised < 8 && plot.height() > 2 * line; ++raised) {
            // Where the chart maps the tallest bar's top with this range.
            const qreal top = (range.min - tallest) * (plot.height() / (range.max - range.min)) +
                              plot.height() + plot.top();
            if (top - line >= top_limit)
                break;
            range.max = range.max * plot.height() / (plot.height() - (top_limit - (top - line)) - 1);
            range = nice_range(range);
        }
        return range;
    }

    // Places the counts on the plot as it is. A new plot area or axis range
    // only ever raises the axis; a new run starts again from its own range.
    void place() { place({axis_->min(), axis_->max(), axis_->tickCount()}); }

    void place(Range range)
    {
        if (placing_)
            return;
        placing_ = true;
        const bool laid_out = !labels_.empty() && chart_->plotArea().height() > 0;
        qreal line = 0;
        if (laid_out) {
            fit_font();
            line = labels_.front().item->boundingRect().height() + 1;
            range = with_room(range, line);
        }
        axis_->setRange(range.min, range.max);
        axis_->setTickCount(range.ticks);
        if (!laid_out) {
            placing_ = false;
            return;
        }
        const qreal top_limit = chart_->plotArea().top() - 2;
        std::vector<QRectF> placed;
        for (const Label& label : labels_) {
            const QPointF top = bar_top(label);
            const QSizeF size = label.item->boundingRect().size();
            QRectF rect(QPointF(top.x() - size.width() / 2, top.y() - line), size);
            bool shown = false;
            // Right above the bar; else just above the count in the way, as
            // long as that stays within a line of the bar.
            for (int tries = 0; tries < 3 && rect.top() >= top_limit && rect.bottom() >= top.y() - line - 1;
                 ++tries) {
                const auto in_way = std::find_if(placed.begin(), placed.end(),
                                                 [&](const QRectF& other) { return other.intersects(rect); });
                if (in_way == placed.end()) {
                    shown = true;
                    break;
                }
                rect.moveBottom(in_way->top() - 1);
            }
            if (shown) {
                label.item->setPos(rect.topLeft());
                placed.push_back(rect);
            }
            label.item->setVisible(shown);
        }
        placing_ = false;
    }

    QChart* chart_;
    QBarSeries* series_;
    QValueAxis* axis_;
    // Works out nice numbers without touching the chart's axis.
    QValueAxis* nice_;
    // The tick count of an axis as it is made.
    int fresh_ticks_;
    std::array<QFont, kLargest - kSmallest + 1> fonts_;
    std::vector<QGraphicsSimpleTextItem*> items_; // by set and category; null: never a count
    std::vector<Label> labels_;                   // the bars above 0, the tallest first
    int font_size_ = kLargest;
    bool placing_ = false;
};

namespace {

// A category caption on lines short enough for a narrow bar group: the slot
// name breaks before its arrow or equals sign ("4:選挙区(50%)", "→政党"), and
// the seats filled go on a line of their own.
QString category_caption(const SeatSummary& seats, int slot)
{
    QString name = utf8(slot_label(seats.type, slot, seats.fdn));
    for (const QString& mark : {QStringLiteral("→"), QStringLiteral("＝")})
        name.replace(mark, QStringLiteral("<br>") + mark);
    return QStringLiteral("%1<br>計%2").arg(name).arg(seats.slot_total(slot));
}

// The caption as plain text for the SVG description, which the generator
// writes as it is: line breaks become spaces, other markup is dropped.
QString plain_text(QString text)
{
    text.replace(QLatin1String("<br>"), QLatin1String("  "));
    text.remove(QRegularExpression(QStringLiteral("<[^>]*>")));
    text.remove(QLatin1Char('<'));
    text.remove(QLatin1Char('>'));
    text.remove(QLatin1Char('&'));
    return text;
}

} // namespace

void style_chart(QChart* chart)
{
    chart->setAnimationOptions(QChart::NoAnimation);
    chart->setTheme(QChart::ChartThemeLight);
    chart->setBackgroundRoundness(0);
    chart->setTitleFont(chart_font(18, true));
    chart->legend()->setFont(chart_font(14));
    chart->legend()->setAlignment(Qt::AlignBottom);
}

void style_axis(QAbstractAxis* axis, const QString& title)
{
    axis->setLabelsFont(chart_font(13));
    axis->setTitleFont(chart_font(14));
    axis->setTitleText(title);
}

void add_axes(QChart* chart, QAbstractAxis* x, QAbstractAxis* y)
{
    chart->addAxis(x, Qt::AlignBottom);
    chart->addAxis(y, Qt::AlignLeft);
    for (QAbstractSeries* series : chart->series()) {
        series->attachAxis(x);
        series->attachAxis(y);
    }
}

std::array<QColor, kParties> election_party_colors(const SeatSummary& seats)
{
    const std::vector<std::string> names(seats.party_names.begin(), seats.party_names.end());
    const std::vector<QColor> colors = party_colors(names);
    std::array<QColor, kParties> by_code;
    std::copy(colors.begin(), colors.end(), by_code.begin());
    return by_code;
}

QString japanese_font_family()
{
    const QStringList japanese = QFontDatabase::families(QFontDatabase::Japanese);
    for (const char* preferred : {"Noto Sans CJK JP", "IPAGothic", "IPAPGothic", "IPAexGothic"}) {
        if (japanese.contains(QLatin1String(preferred)))
            return QLatin1String(preferred);
    }
    return japanese.isEmpty() ? QString() : japanese.first();
}

QFont chart_font(int pixel_size, bool bold)
{
    QFont font;
    if (const QString family = japanese_font_family(); !family.isEmpty())
        font.setFamilies({family});
    font.setPixelSize(pixel_size);
    font.setBold(bold);
    return font;
}

QString seat_chart_title(const SeatSummary& seats)
{
    const QString what = seats.type == 0 ? QStringLiteral("集計タイプ別") : QStringLiteral("配分方法別");
    return QStringLiteral("政党別議席数（%1）<br>TY=%2 %3　総議席 %4　%5")
        .arg(what)
        .arg(seats.type)
        .arg(utf8(election_type_name(seats.type, seats.year)))
        .arg(seats.total_seats)
        .arg(parameter_text(seats));
}

QString with_run_lines(const QString& title, const std::vector<RecordField>& run)
{
    const std::vector<std::string> lines = run_record_title_lines(run);
    if (lines.empty())
        return title;
    QStringList escaped;
    for (const std::string& line : lines)
        escaped << utf8(line).toHtmlEscaped();
    return title + QStringLiteral("<br><span style='font-size:13px; font-weight:normal'>") +
           escaped.join(QStringLiteral("<br>")) + QStringLiteral("</span>");
}

SeatChart::SeatChart(const SeatSummary& seats, const QString& note)
    : series_(new QBarSeries), x_(new QBarCategoryAxis), y_(new QValueAxis)
{
    style_chart(this);
    series_->setBarWidth(kBarWidth);
    // Captions are wrapped to fit instead of being cut off with "...".
    x_->setTruncateLabels(false);
    style_axis(x_, QString());
    y_->setLabelFormat(QStringLiteral("%d"));
    style_axis(y_, QStringLiteral("議席数"));
    labels_ = new BarValueLabels(this, series_, y_);
    // The bar sets go into the series before it joins the chart, as the
    // chart's legend takes them in then.
    set_seats(seats, note);
    addSeries(series_);
    addAxis(x_, Qt::AlignBottom);
    series_->attachAxis(x_);
    addAxis(y_, Qt::AlignLeft);
    series_->attachAxis(y_);
    // The exact count of any bar on hover, also where its label did not fit.
    QObject::connect(series_, &QBarSeries::hovered, this, [](bool status, int index, QBarSet* set) {
        if (status && set)
            QToolTip::showText(QCursor::pos(),
                               QStringLiteral("%1: %2").arg(set->label()).arg(set->at(index)));
        else
            QToolTip::hideText();
    });
}

void SeatChart::set_seats(const SeatSummary& seats, const QString& note)
{
    // What is already as wanted is left alone: each change makes the chart
    // lay out or draw again.
    QString title = seat_chart_title(seats);
    if (!note.isEmpty())
        title += QStringLiteral("<br>") + note;
    if (this->title() != title)
        setTitle(title);

    std::vector<int> parties;
    int highest = 0;
    for (int p = 0; p < kParties; ++p) {
        if (!seats.party_has_seats(p))
            continue;
        parties.push_back(p);
        for (int s = 0; s < seats.slot_count; ++s)
            highest = std::max(highest, seats.seats[s][p]);
    }
    if (parties != parties_ || seats.slot_count != slot_count_)
        make_bar_sets(seats, parties);
    else
        update_bar_sets(seats);
    set_categories(seats);

    // Room above the highest bar for its label.
    labels_->show_values(std::max(1, highest) * 1.08);
}

void SeatChart::make_bar_sets(const SeatSummary& seats, const std::vector<int>& parties)
{
    // The sets are made again, so the legend lists them in the order of the
    // party codes.
    series_->clear();
    const std::array<QColor, kParties> colors = election_party_colors(seats);
    for (const int p : parties) {
        auto* set = new QBarSet(party_label(seats, p));
        set->setColor(colors[static_cast<size_t>(p)]);
        set->setBorderColor(colors[static_cast<size_t>(p)].darker(130));
        for (int s = 0; s < seats.slot_count; ++s)
            set->append(seats.seats[s][p]);
        series_->append(set);
    }
    parties_ = parties;
    slot_count_ = seats.slot_count;
}

void SeatChart::update_bar_sets(const SeatSummary& seats)
{
    const QList<QBarSet*> sets = series_->barSets();
    for (size_t i = 0; i < parties_.size(); ++i) {
        QBarSet* set = sets[static_cast<qsizetype>(i)];
        if (const QString label = party_label(seats, parties_[i]); set->label() != label)
            set->setLabel(label);
        for (int s = 0; s < seats.slot_count; ++s) {
            if (set->at(s) != seats.seats[s][parties_[i]])
                set->replace(s, seats.seats[s][parties_[i]]);
        }
    }
}

void SeatChart::set_categories(const SeatSummary& seats)
{
    // Each category names its slot and the seats it filled, so a method that
    // did not fill every seat shows at once.
    QStringList categories;
    for (int s = 0; s < seats.slot_count; ++s)
        categories << category_caption(seats, s);
    if (x_->categories() != categories)
        x_->setCategories(categories);
    if (const QString name = seats.type == 0 ? QStringLiteral("集計タイプ") : QStringLiteral("配分方法");
        x_->titleText() != name)
        x_->setTitleText(name);
}

QChart* make_seat_chart(const SeatSummary& seats)
{
    return new SeatChart(seats);
}

namespace {

// The title of a sweep chart: the slot drawn, the election type and the
// parameters that stay the same over the sweep.
QString sweep_title(const SweepTable& table, int slot)
{
    const SeatSummary& first = table.points.front().seats;
    const bool fdn_swept = table.param == "Fdn";
    std::string name = slot_name(first.type, slot);
    if (const size_t mark = name.find('?'); mark != std::string::npos)
        name.replace(mark, 1, fdn_swept ? std::string("Fdn") : format_int(first.fdn));
    QStringList fixed;
    if (table.param != "Yr")
        fixed << QStringLiteral("Yr=%1").arg(real_text(first.yr));
    if (first.type != 0 && table.param != "Cv")
        fixed << QStringLiteral("Cv=%1").arg(first.cv);
    if (first.type != 0 && !fdn_swept)
        fixed << QStringLiteral("Fdn=%1%").arg(first.fdn);
    return QStringLiteral("政党別議席数の推移: %1:%2<br>TY=%3 %4　総議席 %5　%6")
        .arg(slot)
        .arg(utf8(name))
        .arg(first.type)
        .arg(utf8(election_type_name(first.type, first.year)))
        .arg(first.total_seats)
        .arg(fixed.join(QStringLiteral("  ")));
}

// One line a party that wins a seat under `slot` at some value of the sweep;
// the most seats a party wins.
int add_sweep_lines(QChart* chart, const SweepTable& table, int slot)
{
    const SeatSummary& first = table.points.front().seats;
    const std::array<QColor, kParties> colors = election_party_colors(first);
    int highest = 0;
    for (int p = 0; p < kParties; ++p) {
        bool any = false;
        for (const SweepPoint& point : table.points)
            any = any || (slot < point.seats.slot_count && point.seats.seats[slot][p] > 0);
        if (!any)
            continue;
        auto* line = new QLineSeries;
        line->setName(party_label(first, p));
        QPen pen(colors[static_cast<size_t>(p)]);
        pen.setWidthF(2.5);
        line->setPen(pen);
        line->setPointsVisible(true);
        for (const SweepPoint& point : table.points) {
            const int value = slot < point.seats.slot_count ? point.seats.seats[slot][p] : 0;
            line->append(point.value, value);
            highest = std::max(highest, value);
        }
        chart->addSeries(line);
    }
    return highest;
}

// The swept values along x, in whole steps of about a tenth of the range
// (the Borda rate, a fraction, as Qt places it).
void set_swept_axis(QValueAxis* x, const SweepTable& table)
{
    double lowest = table.points.front().value, highest = lowest;
    for (const SweepPoint& point : table.points) {
        lowest = std::min(lowest, point.value);
        highest = std::max(highest, point.value);
    }
    x->setRange(lowest, highest > lowest ? highest : lowest + 1);
    x->setLabelFormat(table.param == "Yr" ? QStringLiteral("%.2g") : QStringLiteral("%d"));
    if (table.param != "Yr" && highest - lowest >= 2) {
        x->setTickType(QValueAxis::TicksDynamic);
        x->setTickAnchor(0);
        x->setTickInterval(std::max(1.0, std::round((highest - lowest) / 10)));
    }
    style_axis(x, table.param == "Fdn" ? QStringLiteral("Fdn (%)") : utf8(table.param));
}

} // namespace

QChart* make_sweep_chart(const SweepTable& table, int slot)
{
    auto* chart = new QChart;
    style_chart(chart);
    if (table.points.empty()) {
        chart->setTitle(QStringLiteral("政党別議席数の推移（値なし）"));
        return chart;
    }
    chart->setTitle(sweep_title(table, slot));
    auto* x = new QValueAxis;
    auto* y = new QValueAxis;
    const int highest = add_sweep_lines(chart, table, slot);
    add_axes(chart, x, y);
    set_swept_axis(x, table);
    y->setRange(0, std::max(1, highest) * 1.05);
    y->applyNiceNumbers();
    y->setLabelFormat(QStringLiteral("%d"));
    style_axis(y, QStringLiteral("議席数"));
    return chart;
}

bool save_painting(const QString& path, QSize size, const QString& description,
                   const std::function<void(QPainter&, const QRectF&)>& paint, QString& error)
{
    const bool svg = path.endsWith(QLatin1String(".svg"), Qt::CaseInsensitive);
    if (!svg && !path.endsWith(QLatin1String(".png"), Qt::CaseInsensitive)) {
        error = QStringLiteral("a chart file ends in .svg or .png: %1").arg(path);
        return false;
    }
    const QRectF area(QPointF(0, 0), QSizeF(size));
    QByteArray bytes;
    bool drawn = true;
    if (svg) {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QSvgGenerator generator;
        generator.setOutputDevice(&buffer);
        generator.setSize(size);
        generator.setViewBox(area);
        generator.setTitle(QStringLiteral("Quorix"));
        generator.setDescription(description);
        QPainter painter(&generator);
        painter.fillRect(area, Qt::white);
        paint(painter, area);
        drawn = painter.end();
    } else {
        QImage image(size, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        {
            QPainter painter(&image);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setRenderHint(QPainter::TextAntialiasing);
            paint(painter, area);
        }
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        drawn = image.save(&buffer, "PNG");
    }
    if (!drawn || bytes.isEmpty()) {
        error = QStringLiteral("the chart could not be drawn");
        return false;
    }
    if (!write_file_atomically(path.toUtf8().toStdString(), bytes.toStdString())) {
        error = QStringLiteral("cannot write %1").arg(path);
        return false;
    }
    return true;
}

bool save_chart(QChart* chart, const QString& path, QSize size, QString& error)
{
    // Lay the chart out at the wanted size in a scene of its own, draw it, and
    // give it back to the caller as it was.
    QGraphicsScene scene;
    QGraphicsScene* const old_scene = chart->scene();
    if (old_scene)
        old_scene->removeItem(chart);
    scene.addItem(chart);
    const QRectF old_geometry = chart->geometry();
    chart->setGeometry(QRectF(QPointF(0, 0), QSizeF(size)));
    chart->layout()->activate();
    scene.setSceneRect(QRectF(QPointF(0, 0), QSizeF(size)));
    const bool saved = save_painting(
        path, size, plain_text(chart->title()),
        [&](QPainter& painter, const QRectF& area) { scene.render(&painter, area, area); }, error);
    scene.removeItem(chart);
    if (old_scene)
        old_scene->addItem(chart);
    chart->setGeometry(old_geometry);
    return saved;
}

} // namespace quorix::charts
