// SPDX-License-Identifier: GPL-3.0-or-later
// The result sheets offscreen: values from drives and discs are shown as plain text, never as markup.
#include "app/gui/widgets/ResultSheetView.h"

#include <QLabel>
#include <QtTest>

using namespace tavrel;

class TestResultSheetView : public QObject {
    Q_OBJECT

private slots:
    void valuesAreNeverMarkup() {
        ResultSheetView view(nullptr);
        ResultSheets sheets;
        sheets.Plus.Manufacturer = "[<h1>BIG!]";
        sheets.Plus.MediaType = "[AB<b>CDE]";
        sheets.Plus.DiscIdentification = "[DVD+R:<h1>BIG!-AB<b>CDE-003]";
        sheets.Minus.Manufacturer = "[<i>x</i>]";
        view.Render(sheets);
        const QList<QLabel*> labels = view.findChildren<QLabel*>();
        QVERIFY(labels.size() >= 26);
        for (const QLabel* label : labels)
            QCOMPARE(label->textFormat(), Qt::PlainText);
        auto* manufacturer = view.findChild<QLabel*>(QStringLiteral("P_ManufacturerLabel"));
        auto* mediaType = view.findChild<QLabel*>(QStringLiteral("P_MediaTypeLabel"));
        auto* revision = view.findChild<QLabel*>(QStringLiteral("P_ProductRevisionLabel"));
        QVERIFY(manufacturer && mediaType && revision);
        QCOMPARE(manufacturer->text(), QStringLiteral("[<h1>BIG!]"));
        QCOMPARE(mediaType->text(), QStringLiteral("[AB<b>CDE]"));
        // A heading would stand taller than the other rows; a swallowed tag would leave the text shorter.
        QCOMPARE(manufacturer->height(), revision->height());
        QVERIFY(mediaType->width() > revision->fontMetrics().horizontalAdvance(QStringLiteral("[ABCDE]")));
    }

    void bdAndCdSheetsBesideTheDvdSheets() {
        ResultSheetView view(nullptr);
        QCOMPARE(view.count(), 4);
        QCOMPARE(view.tabText(2), QStringLiteral("BD-R/-RE     "));
        QCOMPARE(view.tabText(3), QStringLiteral("CD-R/-RW     "));
        // Every value label starts as "[Not Available]"; the captions are 25 characters, as on the DVD sheets.
        for (QWidget* sheet : {view.BdSheet(), view.CdSheet()}) {
            const QList<QLabel*> labels = sheet->findChildren<QLabel*>();
            QVERIFY(labels.size() >= 16);
            for (const QLabel* label : labels) {
                QCOMPARE(label->textFormat(), Qt::PlainText);
                if (label->objectName().endsWith(QLatin1Char('1')))
                    QCOMPARE(label->text().size(), 25);
                else
                    QCOMPARE(label->text(), QStringLiteral("[Not Available]"));
            }
        }
        ResultSheets sheets;
        sheets.Bd.DiscIdentification = "[BD-R:<b>X-IMe-000]";
        sheets.Bd.Layers = "[2 Layers]";
        sheets.Cd.AtipLeadIn = "[97:24:01]";
        sheets.Cd.ManufacturerName = "[<i>Maker</i>]";
        view.Render(sheets);
        QCOMPARE(view.findChild<QLabel*>(QStringLiteral("B_DiscIdentificationLabel"))->text(),
                 QStringLiteral("[BD-R:<b>X-IMe-000]"));
        QCOMPARE(view.findChild<QLabel*>(QStringLiteral("B_LayersLabel"))->text(), QStringLiteral("[2 Layers]"));
        QCOMPARE(view.findChild<QLabel*>(QStringLiteral("C_AtipLeadInLabel"))->text(), QStringLiteral("[97:24:01]"));
        QCOMPARE(view.findChild<QLabel*>(QStringLiteral("C_ManufacturerNameLabel"))->text(),
                 QStringLiteral("[<i>Maker</i>]"));
        for (SheetId sheet : {SheetId::Cd, SheetId::Bd, SheetId::Minus, SheetId::Plus}) {
            view.ShowSheet(sheet);
            QCOMPARE(view.ActiveSheet(), sheet);
        }
    }

    // The maker's name is outside-derived text: the tooltip shows it escaped, on the active sheet only.
    void makerNameTooltipIsEscapedAndOnTheActiveSheet() {
        ResultSheetView view(nullptr);
        ResultSheets sheets;
        sheets.Active = SheetId::Minus;
        sheets.ManufacturerName = "<b>Bold</b> & Co\x1b[2J";
        view.Render(sheets);
        auto* minus = view.findChild<QLabel*>(QStringLiteral("M_ManufacturerLabel"));
        auto* plus = view.findChild<QLabel*>(QStringLiteral("P_ManufacturerLabel"));
        QVERIFY(minus && plus);
        QVERIFY(minus->toolTip().contains(QStringLiteral("&lt;b&gt;Bold&lt;/b&gt; &amp; Co.[2J")));
        QVERIFY(!minus->toolTip().contains(QStringLiteral("<b>")));
        QVERIFY(!minus->toolTip().contains(QChar(0x1b)));
        QVERIFY(plus->toolTip().isEmpty());
        sheets.ManufacturerName.reset();
        view.Render(sheets);
        QVERIFY(minus->toolTip().isEmpty());
    }

    void windows1252LettersShowAsThemselves() {
        ResultSheetView view(nullptr);
        ResultSheets sheets;
        sheets.Plus.Manufacturer = "[A\xc3\x85\xc2\xa0\xc2\xb0Z]"; // the decoder's UTF-8 of C5 A0 B0
        view.Render(sheets);
        auto* manufacturer = view.findChild<QLabel*>(QStringLiteral("P_ManufacturerLabel"));
        QVERIFY(manufacturer);
        QCOMPARE(manufacturer->text(), QString::fromUtf8("[A\u00c5\u00a0\u00b0Z]"));
    }
};

QTEST_MAIN(TestResultSheetView)
#include "ResultSheetViewTest.moc"
