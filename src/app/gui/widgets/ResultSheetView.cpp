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

const std::vector<std::pair<const char*, const char*>> BdRows = {
    {"DiscTypeLabel", Caption::DiscType},
    {"ManufacturerLabel", Caption::Manufacturer},
    {"MediaTypeLabel", Caption::MediaType},
    {"ProductRevisionLabel", Caption::ProductRevision},
    {"LayersLabel", Caption::Layers},
    {"DiscCapacity_Label", Caption::DiscCapacity},
    {"ManufacturerNameLabel", Caption::ManufacturerName},
};
const std::vector<std::pair<const char*, const char*>> CdRows = {
    {"DiscTypeLabel", Caption::DiscType},
    {"DiscSubTypeLabel", Caption::DiscSubType},
    {"AtipLeadInLabel", Caption::AtipLeadIn},
    {"AtipLeadOutLabel", Caption::AtipLeadOut},
    {"DyeLabel", Caption::Dye},
    {"DiscCapacity_Label", Caption::DiscCapacity},
    {"ManufacturerNameLabel", Caption::ManufacturerName},
};

// The separator's name on each sheet.
QString SeparatorName(const QString& prefix) {
    if (prefix == QLatin1String("P_"))
        return QStringLiteral("PlusSeparator");
    if (prefix == QLatin1String("M_"))
        return QStringLiteral("MinusSeparator");
    if (prefix == QLatin1String("B_"))
        return QStringLiteral("BdSeparator");
    return QStringLiteral("CdSeparator");
}

void AddRow(QWidget* sheet, const QString& name, const char* caption, int top) {
    auto* captionLabel = new QLabel(QString::fromLatin1(caption), sheet);
    captionLabel->setObjectName(name + QStringLiteral("1"));
    captionLabel->setFont(SheetFont(true));
    captionLabel->move(CaptionLeft, top);
    captionLabel->adjustSize();
    captionLabel->setTextFormat(Qt::PlainText);
    auto* valueLabel = new QLabel(QString::fromLatin1(NotAvailable), sheet); // in the sheet's font
    valueLabel->setTextFormat(Qt::PlainText); // values hold the disc's own texts: never markup
    valueLabel->setObjectName(name);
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

ResultSheetView::ResultSheetView(QWidget* parent, Rows rows) : QTabWidget(parent) {
    setObjectName(QStringLiteral("PlusMinusPageControl"));
    QFont tabs(QStringLiteral("Tahoma"), 8);
    tabs.setBold(true);
    tabBar()->setFont(tabs);
    plus_ = NewSheet("PlusSheet");
    minus_ = NewSheet("MinusSheet");
    addTab(plus_, QStringLiteral("DVD+R/+RW     "));
    addTab(minus_, QStringLiteral("DVD-R/-RW     "));
    bd_ = NewSheet("BdSheet");
    cd_ = NewSheet("CdSheet");
    addTab(bd_, QStringLiteral("BD-R/-RE     "));
    addTab(cd_, QStringLiteral("CD-R/-RW     "));
    if (rows == Rows::Now)
        BuildRows();
}

void ResultSheetView::BuildRows() {
    if (rowsBuilt_)
        return;
    rowsBuilt_ = true;
    BuildSheet(plus_, "P_", PlusRows);
    BuildSheet(minus_, "M_", MinusRows);
    BuildSheet(bd_, "B_", BdRows);
    BuildSheet(cd_, "C_", CdRows);
}

QWidget* ResultSheetView::NewSheet(const char* name) {
    auto* sheet = new QWidget(this);
    sheet->setObjectName(QString::fromLatin1(name));
    sheet->setFont(SheetFont(false)); // the values' font, set once for the sheet's labels
    return sheet;
}

void ResultSheetView::BuildSheet(QWidget* sheet, const char* prefix,
                                 const std::vector<std::pair<const char*, const char*>>& rows) {
    const QString p = QString::fromLatin1(prefix);
    AddRow(sheet, p + QStringLiteral("DiscIdentificationLabel"), Caption::DiscIdentification, IdentifierTop);
    auto* rule = new QFrame(sheet);
    rule->setObjectName(SeparatorName(p));
    rule->setFrameShape(QFrame::HLine);
    rule->setFrameShadow(QFrame::Sunken);
    rule->setLineWidth(1);
    rule->setMidLineWidth(1);
    rule->setGeometry(CaptionLeft - 2, RuleTop, 444, 4);
    for (std::size_t i = 0; i < rows.size(); ++i)
        AddRow(sheet, p + QString::fromLatin1(rows[i].first), rows[i].second, FirstRowTop + RowStep * int(i));
    for (QWidget* row : sheet->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        row->show(); // made after the sheet may have been shown
}

void ResultSheetView::Render(const ResultSheets& sheets) {
    BuildRows();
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
    const BdSheetValues& b = sheets.Bd;
    SetValue(bd_, QStringLiteral("B_DiscIdentificationLabel"), b.DiscIdentification);
    SetValue(bd_, QStringLiteral("B_DiscTypeLabel"), b.DiscType);
    SetValue(bd_, QStringLiteral("B_ManufacturerLabel"), b.Manufacturer);
    SetValue(bd_, QStringLiteral("B_MediaTypeLabel"), b.MediaType);
    SetValue(bd_, QStringLiteral("B_ProductRevisionLabel"), b.ProductRevision);
    SetValue(bd_, QStringLiteral("B_LayersLabel"), b.Layers);
    SetValue(bd_, QStringLiteral("B_DiscCapacity_Label"), b.DiscCapacity);
    SetValue(bd_, QStringLiteral("B_ManufacturerNameLabel"), b.ManufacturerName);
    const CdSheetValues& c = sheets.Cd;
    SetValue(cd_, QStringLiteral("C_DiscIdentificationLabel"), c.DiscIdentification);
    SetValue(cd_, QStringLiteral("C_DiscTypeLabel"), c.DiscType);
    SetValue(cd_, QStringLiteral("C_DiscSubTypeLabel"), c.DiscSubType);
    SetValue(cd_, QStringLiteral("C_AtipLeadInLabel"), c.AtipLeadIn);
    SetValue(cd_, QStringLiteral("C_AtipLeadOutLabel"), c.AtipLeadOut);
    SetValue(cd_, QStringLiteral("C_DyeLabel"), c.Dye);
    SetValue(cd_, QStringLiteral("C_DiscCapacity_Label"), c.DiscCapacity);
    SetValue(cd_, QStringLiteral("C_ManufacturerNameLabel"), c.ManufacturerName);
}

void ResultSheetView::ShowSheet(SheetId sheet) {
    switch (sheet) {
    case SheetId::Plus:
        return setCurrentWidget(plus_);
    case SheetId::Minus:
        return setCurrentWidget(minus_);
    case SheetId::Bd:
        return setCurrentWidget(bd_);
    case SheetId::Cd:
        return setCurrentWidget(cd_);
    }
}

SheetId ResultSheetView::ActiveSheet() const {
    if (currentWidget() == minus_)
        return SheetId::Minus;
    if (currentWidget() == bd_)
        return SheetId::Bd;
    if (currentWidget() == cd_)
        return SheetId::Cd;
    return SheetId::Plus;
}

} // namespace tavrel
