// SPDX-License-Identifier: GPL-3.0-or-later
// The two result sheets' labels, rendered from the core's sheet state.
#include "app/gui/widgets/ResultSheetView.h"

#include "text/OutsideText.h"

#include <QFrame>
#include <QLabel>
#include <QTabBar>

#include <optional>

namespace tavrel {

namespace {

constexpr int CaptionLeft = 8;
constexpr int ValueOffset = 170;
constexpr int IdentifierTop = 10;
constexpr int RuleTop = 34;
constexpr int FirstRowTop = 46;
constexpr int RowStep = 23;

QFont SheetFont(bool bold) {
    QFont font(QStringLiteral("Tahoma"), 9);
    font.setBold(bold);
    return font;
}

// The label names of a sheet's rows: caption label suffix and caption text.
const std::vector<std::pair<const char*, const char*>> PlusRows = {
    {"DiscTypeLabel", Caption::DiscType},
    {"ManufacturerLabel", Caption::Manufacturer},
    {"MediaTypeLabel", Caption::MediaType},
    {"ProductRevisionLabel", Caption::ProductRevision},
    {"DiscApplicationCodeLabel", Caption::DiscApplicationCode},
    {"RecordingSpeedsLabel", Caption::RecordingSpeeds},
    {"DiscCapacity_Label", Caption::DiscCapacity},
};
const std::vector<std::pair<const char*, const char*>> MinusRows = {
    {"DiscTypeLabel", Caption::DiscType},
    {"ManufacturerLabel", Caption::Manufacturer},
    {"DiscApplicationCodeLabel", Caption::DiscApplicationCode},
    {"RecordingSpeedsLabel", Caption::RecordingSpeeds},
    {"DiscCapacity_Label", Caption::DiscCapacity},
};

void AddRow(QWidget* sheet, const QString& name, const char* caption, int top) {
    auto* captionLabel = new QLabel(QString::fromLatin1(caption), sheet);
    captionLabel->setObjectName(name + QStringLiteral("1"));
    captionLabel->setFont(SheetFont(true));
    captionLabel->move(CaptionLeft, top);
    captionLabel->adjustSize();
    captionLabel->setTextFormat(Qt::PlainText);
    auto* valueLabel = new QLabel(QString::fromLatin1(NotAvailable), sheet);
    valueLabel->setTextFormat(Qt::PlainText); // values hold the disc's own texts: never markup
    valueLabel->setObjectName(name);
    valueLabel->setFont(SheetFont(false));
    valueLabel->move(CaptionLeft + ValueOffset, top);
    valueLabel->adjustSize();
}

// The maker's name as a tooltip: outside-derived text, so escaped inside a rich-text paragraph (a plain
// tooltip that looks like markup would be rendered as markup); none when the name is unknown.
void SetNameTip(QWidget* sheet, const QString& label, const std::optional<std::string>& name) {
    if (auto* target = sheet->findChild<QLabel*>(label))
        target->setToolTip(name ? QStringLiteral("<p style='white-space:pre'>") +
                                      QString::fromStdString(SafeUtf8Text(*name)).toHtmlEscaped() +
                                      QStringLiteral("</p>")
                                : QString());
}

void SetValue(QWidget* sheet, const QString& name, const std::string& value) {
    if (auto* label = sheet->findChild<QLabel*>(name)) {
        label->setText(QString::fromStdString(value));
        label->adjustSize();
    }
}

} // namespace

ResultSheetView::ResultSheetView(QWidget* parent) : QTabWidget(parent) {
    setObjectName(QStringLiteral("PlusMinusPageControl"));
    QFont tabs(QStringLiteral("Tahoma"), 8);
    tabs.setBold(true);
    tabBar()->setFont(tabs);
    plus_ = BuildSheet("P_", PlusRows);
    plus_->setObjectName(QStringLiteral("PlusSheet"));
    minus_ = BuildSheet("M_", MinusRows);
    minus_->setObjectName(QStringLiteral("MinusSheet"));
    addTab(plus_, QStringLiteral("DVD+R/+RW     "));
    addTab(minus_, QStringLiteral("DVD-R/-RW     "));
}

QWidget* ResultSheetView::BuildSheet(const char* prefix, const std::vector<std::pair<const char*, const char*>>& rows) {
    auto* sheet = new QWidget(this);
    const QString p = QString::fromLatin1(prefix);
    AddRow(sheet, p + QStringLiteral("DiscIdentificationLabel"), Caption::DiscIdentification, IdentifierTop);
    auto* rule = new QFrame(sheet);
    rule->setObjectName(p == QLatin1String("P_") ? QStringLiteral("PlusSeparator") : QStringLiteral("MinusSeparator"));
    rule->setFrameShape(QFrame::HLine);
    rule->setFrameShadow(QFrame::Sunken);
    rule->setLineWidth(1);
    rule->setMidLineWidth(1);
    rule->setGeometry(CaptionLeft - 2, RuleTop, 444, 4);
    for (std::size_t i = 0; i < rows.size(); ++i)
        AddRow(sheet, p + QString::fromLatin1(rows[i].first), rows[i].second, FirstRowTop + RowStep * int(i));
    return sheet;
}

void ResultSheetView::Render(const ResultSheets& sheets) {
    const PlusSheetValues& p = sheets.Plus;
    SetValue(plus_, QStringLiteral("P_DiscIdentificationLabel"), p.DiscIdentification);
    SetValue(plus_, QStringLiteral("P_DiscTypeLabel"), p.DiscType);
    SetValue(plus_, QStringLiteral("P_ManufacturerLabel"), p.Manufacturer);
    SetValue(plus_, QStringLiteral("P_MediaTypeLabel"), p.MediaType);
    SetValue(plus_, QStringLiteral("P_ProductRevisionLabel"), p.ProductRevision);
    SetValue(plus_, QStringLiteral("P_DiscApplicationCodeLabel"), p.DiscApplicationCode);
    SetValue(plus_, QStringLiteral("P_RecordingSpeedsLabel"), p.RecordingSpeeds);
    SetValue(plus_, QStringLiteral("P_DiscCapacity_Label"), p.DiscCapacity);
    const MinusSheetValues& m = sheets.Minus;
    SetValue(minus_, QStringLiteral("M_DiscIdentificationLabel"), m.DiscIdentification);
    SetValue(minus_, QStringLiteral("M_DiscTypeLabel"), m.DiscType);
    SetValue(minus_, QStringLiteral("M_ManufacturerLabel"), m.Manufacturer);
    SetValue(minus_, QStringLiteral("M_DiscApplicationCodeLabel"), m.DiscApplicationCode);
    SetValue(minus_, QStringLiteral("M_RecordingSpeedsLabel"), m.RecordingSpeeds);
    SetValue(minus_, QStringLiteral("M_DiscCapacity_Label"), m.DiscCapacity);
    // The name belongs to the active sheet's ID.
    const std::optional<std::string> none;
    SetNameTip(plus_, QStringLiteral("P_ManufacturerLabel"),
               sheets.Active == SheetId::Plus ? sheets.ManufacturerName : none);
    SetNameTip(minus_, QStringLiteral("M_ManufacturerLabel"),
               sheets.Active == SheetId::Minus ? sheets.ManufacturerName : none);
}

void ResultSheetView::ShowSheet(SheetId sheet) {
    setCurrentWidget(sheet == SheetId::Plus ? plus_ : minus_);
}

SheetId ResultSheetView::ActiveSheet() const {
    return currentWidget() == minus_ ? SheetId::Minus : SheetId::Plus;
}

} // namespace tavrel
