// SPDX-License-Identifier: GPL-3.0-or-later
// Drawing one page of the execution-log bar chart: value axis, bars, value marks and bar labels.
#include "app/gui/dialogs/ExecLogChart.h"

#include "text/OutsideText.h"

#include <QPainter>
#include <QWheelEvent>
#include <algorithm>
#include <vector>

namespace tavrel {

namespace {

const QColor Red(Qt::red);
const QColor Green(Qt::green);
constexpr double BarShare = 0.5;            // a bar takes half of its place, centred in it
constexpr double Headroom = 1.1;            // the axis reaches 10% beyond the highest (and lowest) value
constexpr int ValueTicks = 5;               // intervals of the value axis
constexpr const char* WidestLabel = "WWWW"; // a label is four characters

QFont ChartFont() {
    QFont font;
    font.setPixelSize(9); // 31 labels of four characters side by side
    return font;
}

} // namespace

ExecLogChart::ExecLogChart(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("MyChart"));
    setFont(ChartFont());
    setAutoFillBackground(true);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, colours.color(QPalette::Button)); // the system's button face
    setPalette(colours);
}

void ExecLogChart::ShowPage(const ExecLogPages& pages) {
    pages_ = &pages;
    lowest_ = 0;
    highest_ = 1;
    for (const ExecLogBar& bar : pages.Bars()) {
        lowest_ = std::min(lowest_, bar.Value);
        highest_ = std::max(highest_, bar.Value);
    }
    update();
}

std::span<const ExecLogBar> ExecLogChart::Bars() const {
    return pages_ ? pages_->PageBars() : std::span<const ExecLogBar>{};
}

int ExecLogChart::SlotCount() const {
    return pages_ ? std::max(pages_->PageSlots(), int(Bars().size())) : 0;
}

double ExecLogChart::Scale::Y(double value) const {
    return Plot.bottom() - (value - Lowest) / (Highest - Lowest) * Plot.height();
}

ExecLogChart::Scale ExecLogChart::MakeScale() const {
    const QFontMetrics metrics(font());
    Scale scale;
    scale.Lowest = double(lowest_) * Headroom;
    scale.Highest = double(highest_) * Headroom;
    const int axisWidth = std::max(metrics.horizontalAdvance(QString::number(qint64(scale.Highest))),
                                   metrics.horizontalAdvance(QString::number(qint64(scale.Lowest)))) +
                          8;
    const double top = 1 + metrics.height();
    const QRectF whole = QRectF(rect()).adjusted(1, 1, -1, -1); // margins 1
    const double provisionalSlot = (whole.width() - axisWidth) / std::max(1, SlotCount());
    const bool labels = provisionalSlot >= metrics.height() * 0.8;
    const double bottom = labels ? metrics.horizontalAdvance(QLatin1String(WidestLabel)) + 6 : 4;
    scale.Plot = QRectF(whole.left() + axisWidth, whole.top() + top, whole.width() - axisWidth - 2,
                        std::max(1.0, whole.height() - top - bottom));
    scale.Slot = scale.Plot.width() / std::max(1, SlotCount());
    return scale;
}

bool ExecLogChart::WritesMarks(const Scale& scale) const {
    return marksVisible_ && scale.Slot >= QFontMetrics(font()).height() / 2.0;
}

bool ExecLogChart::WritesLabels(const Scale& scale) const {
    return scale.Slot >= QFontMetrics(font()).height() * 0.8;
}

QRectF ExecLogChart::BarRect(int index) const {
    const std::span<const ExecLogBar> bars = Bars();
    if (index < 0 || std::size_t(index) >= bars.size())
        return {};
    const Scale scale = MakeScale();
    const double value = bars[std::size_t(index)].Value;
    const double left = scale.Plot.left() + (index + (1 - BarShare) / 2) * scale.Slot;
    const double top = scale.Y(std::max(value, 0.0));
    const double bottom = scale.Y(std::min(value, 0.0));
    return QRectF(left, top, scale.Slot * BarShare, bottom - top);
}

QStringList ExecLogChart::Labels() const {
    QStringList labels;
    for (const ExecLogBar& bar : Bars())
        labels << QString::fromStdString(DisplayText(bar.Label()));
    return labels;
}

QList<qreal> ExecLogChart::Values() const {
    QList<qreal> values;
    for (const ExecLogBar& bar : Bars())
        values << qreal(bar.Value);
    return values;
}

QColor ExecLogChart::BarColour(int index) const {
    const std::span<const ExecLogBar> bars = Bars();
    return index >= 0 && std::size_t(index) < bars.size() && bars[std::size_t(index)].First ? Green : Red;
}

QStringList ExecLogChart::MarkTexts() const {
    QStringList marks;
    if (!WritesMarks(MakeScale()))
        return marks;
    for (const ExecLogBar& bar : Bars())
        marks << QString::number(bar.Value); // a bar of value 0 has its mark too
    return marks;
}

void ExecLogChart::SetValueLabelsVisible(bool visible) {
    marksVisible_ = visible;
    update();
}

QImage ExecLogChart::Picture() {
    QImage picture(size(), QImage::Format_RGB32);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    render(&painter);
    return picture;
}

void ExecLogChart::PaintAxis(QPainter& painter, const Scale& scale) const {
    const QFontMetrics metrics(font());
    for (int tick = 0; tick <= ValueTicks; ++tick) {
        const double value = scale.Lowest + (scale.Highest - scale.Lowest) * tick / ValueTicks;
        const double y = scale.Y(value);
        painter.setPen(QColor(Qt::lightGray));
        painter.drawLine(QPointF(scale.Plot.left(), y), QPointF(scale.Plot.right(), y));
        painter.setPen(Qt::black);
        const QRectF text(0, y - metrics.height() / 2.0, scale.Plot.left() - 4, metrics.height());
        painter.drawText(text, Qt::AlignRight | Qt::AlignVCenter, QString::number(qint64(value)));
    }
    painter.drawLine(scale.Plot.bottomLeft(), scale.Plot.topLeft());
    painter.drawLine(QPointF(scale.Plot.left(), scale.Y(0)), QPointF(scale.Plot.right(), scale.Y(0)));
}

void ExecLogChart::PaintBars(QPainter& painter, const Scale& scale) const {
    const QFontMetrics metrics(font());
    const std::span<const ExecLogBar> bars = Bars();
    const bool marks = WritesMarks(scale);
    const bool labels = WritesLabels(scale);
    for (std::size_t i = 0; i < bars.size(); ++i) {
        const QRectF bar = BarRect(int(i));
        painter.fillRect(bar, bars[i].First ? Green : Red);
        const QRectF place(scale.Plot.left() + double(i) * scale.Slot, 0, scale.Slot, metrics.height());
        painter.setPen(Qt::black);
        if (marks) {
            const QString mark = QString::number(bars[i].Value);
            const double y = bars[i].Value < 0 ? bar.bottom() + 1 : bar.top() - metrics.height() - 1;
            painter.drawText(place.translated(0, y), Qt::AlignHCenter | Qt::AlignTop | Qt::TextDontClip, mark);
        }
        if (labels) {
            painter.save();
            painter.translate(place.center().x() + metrics.ascent() / 2.0 - 1, scale.Plot.bottom() + 3);
            painter.rotate(-90);
            const QString label = QString::fromStdString(DisplayText(bars[i].Label()));
            painter.drawText(QPointF(-metrics.horizontalAdvance(label), 0), label);
            painter.restore();
        }
    }
}

// More bars than pixels: each pixel column shows the range of its bars' values, green when it holds the
// first bar.
void ExecLogChart::PaintColumns(QPainter& painter, const Scale& scale) const {
    struct Column {
        std::int32_t Low = 0, High = 0;
        bool First = false;
    };
    const std::span<const ExecLogBar> bars = Bars();
    std::vector<Column> columns(std::size_t(std::max(1.0, scale.Plot.width())));
    for (std::size_t i = 0; i < bars.size(); ++i) {
        const std::size_t at = std::min(columns.size() - 1, std::size_t((double(i) + 0.5) * scale.Slot));
        Column& column = columns[at];
        column.Low = std::min(column.Low, bars[i].Value);
        column.High = std::max(column.High, bars[i].Value);
        column.First = column.First || bars[i].First;
    }
    for (std::size_t x = 0; x < columns.size(); ++x) {
        if (columns[x].Low == 0 && columns[x].High == 0 && !columns[x].First)
            continue;
        const double left = scale.Plot.left() + double(x);
        painter.fillRect(QRectF(left, scale.Y(columns[x].High), 1, scale.Y(columns[x].Low) - scale.Y(columns[x].High)),
                         columns[x].First ? Green : Red);
    }
}

void ExecLogChart::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const Scale scale = MakeScale();
    PaintAxis(painter, scale);
    if (scale.Slot >= 1)
        PaintBars(painter, scale);
    else
        PaintColumns(painter, scale);
}

void ExecLogChart::wheelEvent(QWheelEvent* event) {
    event->accept(); // the wheel neither scrolls nor pages the chart
}

} // namespace tavrel
