// SPDX-License-Identifier: GPL-3.0-or-later
// Drawing one page of the execution-log bar chart with Qt Charts.
#include "app/gui/dialogs/ExecLogChart.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QPainter>
#include <QValueAxis>
#include <QWheelEvent>
#include <algorithm>

namespace tavrel {

namespace {

const QColor Red(Qt::red);
const QColor Green(Qt::green);

} // namespace

ExecLogChart::ExecLogChart(QWidget* parent)
    : QChartView(parent), series_(new QBarSeries), set_(new QBarSet(QString())), labels_(new QBarCategoryAxis),
      values_(new QValueAxis) {
    setObjectName(QStringLiteral("MyChart"));
    auto* chart = new QChart;
    chart->legend()->hide();
    chart->setTitle(QString());
    chart->setMargins(QMargins(1, 1, 1, 1));
    chart->setBackgroundBrush(palette().color(QPalette::Button)); // the system's button face
    set_->setColor(Red);
    set_->setLabelColor(Qt::black);
    set_->setSelectedColor(Green);
    series_->append(set_);
    series_->setLabelsVisible(true);
    series_->setLabelsPosition(QAbstractBarSeries::LabelsOutsideEnd);
    chart->addSeries(series_);
    chart->addAxis(labels_, Qt::AlignBottom);
    chart->addAxis(values_, Qt::AlignLeft);
    series_->attachAxis(labels_);
    series_->attachAxis(values_);
    QFont small = labels_->labelsFont();
    small.setPixelSize(9);
    labels_->setLabelsFont(small); // 31 labels of four characters side by side
    labels_->setTruncateLabels(false);
    labels_->setLabelsAngle(-90);
    setChart(chart);
    setRubberBand(QChartView::NoRubberBand);
    setRenderHint(QPainter::Antialiasing);
}

void ExecLogChart::ShowPage(const ExecLogPages& pages) {
    set_->remove(0, set_->count());
    labels_->clear();
    const std::vector<ExecLogBar> bars = pages.PageBars();
    QStringList categories;
    for (std::size_t i = 0; i < bars.size(); ++i) {
        // Categories must differ: equal labels get a zero-width space per repeat.
        QString label = QString::fromLatin1(bars[i].Label.c_str());
        while (categories.contains(label))
            label += QChar(0x200B);
        categories << label;
        set_->append(qreal(bars[i].Value));
        if (bars[i].First)
            set_->selectBar(int(i));
    }
    labels_->append(categories);
    std::int32_t lowest = 0, highest = 1;
    for (const ExecLogBar& bar : pages.Bars()) {
        lowest = std::min(lowest, bar.Value);
        highest = std::max(highest, bar.Value);
    }
    values_->setRange(qreal(lowest), qreal(highest) * 1.1);
}

void ExecLogChart::SetValueLabelsVisible(bool visible) {
    series_->setLabelsVisible(visible);
}

bool ExecLogChart::ValueLabelsVisible() const {
    return series_->isLabelsVisible();
}

QImage ExecLogChart::Picture() {
    QImage picture(size(), QImage::Format_RGB32);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    render(&painter);
    return picture;
}

QStringList ExecLogChart::Labels() const {
    QStringList labels = labels_->categories();
    for (QString& label : labels)
        label.remove(QChar(0x200B));
    return labels;
}

QList<qreal> ExecLogChart::Values() const {
    QList<qreal> values;
    for (int i = 0; i < set_->count(); ++i)
        values << set_->at(i);
    return values;
}

QColor ExecLogChart::BarColour(int index) const {
    return set_->isBarSelected(index) ? set_->selectedColor() : set_->color();
}

void ExecLogChart::wheelEvent(QWheelEvent* event) {
    event->accept(); // the wheel neither scrolls nor pages the chart
}

} // namespace tavrel
