// SPDX-License-Identifier: GPL-3.0-or-later
// The two result sheets' labels, rendered from the core's sheet state.
#pragma once
#include "output/ResultSheets.h"

#include <QTabWidget>

class QLabel;

namespace tavrel {

// The result sheets "DVD+R/+RW", "DVD-R/-RW", "BD-R/-RE" and "CD-R/-RW": caption labels (bold, 25 characters) and value
// labels 170 pixels further right, rows 23 pixels apart, the identifier row above a rule.
class ResultSheetView final : public QTabWidget {
    Q_OBJECT
public:
    enum class Rows { Now, Later };
    // Rows::Later makes the four sheets and their tabs but not their rows (the labels and the rule): they
    // are made by BuildRows, which Render calls first. A window that maps before it renders maps sooner.
    explicit ResultSheetView(QWidget* parent, Rows rows = Rows::Now);
    // Makes the sheets' rows once.
    void BuildRows();
    void Render(const ResultSheets& sheets);
    void ShowSheet(SheetId sheet);
    SheetId ActiveSheet() const;
    QWidget* PlusSheet() const { return plus_; }
    QWidget* MinusSheet() const { return minus_; }
    QWidget* BdSheet() const { return bd_; }
    QWidget* CdSheet() const { return cd_; }

private:
    QWidget* NewSheet(const char* name);
    void BuildSheet(QWidget* sheet, const char* prefix, const std::vector<std::pair<const char*, const char*>>& rows);

    QWidget* plus_;
    QWidget* minus_;
    QWidget* bd_;
    QWidget* cd_;
    bool rowsBuilt_ = false;
};

} // namespace tavrel
