// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The bar chart of the server's execution log: one page of bars with their values above them, the
// first bar green and the rest red, on the scale of a full page; the mouse wheel does nothing.
#include "online/ExecLogPages.h"

#include <QWidget>

namespace tavrel {

// Painted directly: a page may hold every bar of a 1 MiB log (half a million), so nothing is kept per
// bar beyond the pages' own list, and where bars are narrower than a pixel each pixel column shows
// the highest and lowest value of its bars.
class ExecLogChart final : public QWidget {
    Q_OBJECT
public:
    explicit ExecLogChart(QWidget* parent);

    // Shows the page on show of `pages` (which must outlive the chart or the next call), the value
    // axis fitted to all bars.
    void ShowPage(const ExecLogPages& pages);
    void SetValueLabelsVisible(bool visible);
    bool ValueLabelsVisible() const { return marksVisible_; }
    // The chart drawn on a white picture.
    QImage Picture();

    // What is drawn now (for tests): the bars' labels and values, a bar's colour and rectangle, the
    // places on the page, and the value marks that are written.
    QStringList Labels() const;
    QList<qreal> Values() const;
    QColor BarColour(int index) const;
    QRectF BarRect(int index) const;
    int SlotCount() const;
    QStringList MarkTexts() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    struct Scale {
        QRectF Plot;
        double Slot = 0; // width of one place
        double Lowest = 0, Highest = 1;
        double Y(double value) const;
    };
    Scale MakeScale() const;
    std::span<const ExecLogBar> Bars() const;
    bool WritesMarks(const Scale& scale) const;
    bool WritesLabels(const Scale& scale) const;
    void PaintAxis(QPainter& painter, const Scale& scale) const;
    void PaintBars(QPainter& painter, const Scale& scale) const;
    void PaintColumns(QPainter& painter, const Scale& scale) const;

    const ExecLogPages* pages_ = nullptr;
    std::int32_t lowest_ = 0, highest_ = 1; // over all bars
    bool marksVisible_ = true;
};

} // namespace tavrel
