// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The bar chart of the server's execution log: one page of bars with their values above them, the
// first bar green and the rest red; the mouse wheel does nothing.
#include "online/ExecLogPages.h"

#include <QChartView>

class QBarSeries;
class QBarSet;
class QBarCategoryAxis;
class QValueAxis;

namespace tavrel {

class ExecLogChart final : public QChartView {
    Q_OBJECT
public:
    explicit ExecLogChart(QWidget* parent);

    // Shows the page on show of `pages`, the value axis fitted to all bars.
    void ShowPage(const ExecLogPages& pages);
    void SetValueLabelsVisible(bool visible);
    bool ValueLabelsVisible() const;
    // The chart drawn on a white picture.
    QImage Picture();
    // The bars drawn now (for tests): labels and values.
    QStringList Labels() const;
    QList<qreal> Values() const;
    // The colour a bar is drawn in.
    QColor BarColour(int index) const;

protected:
    void wheelEvent(QWheelEvent* event) override;

private:
    QBarSeries* series_;
    QBarSet* set_;
    QBarCategoryAxis* labels_;
    QValueAxis* values_;
    QList<int> firstBars_;
};

} // namespace tavrel
