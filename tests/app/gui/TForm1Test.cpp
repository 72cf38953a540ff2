// SPDX-License-Identifier: GPL-3.0-or-later
// The main window offscreen, on emulated drives, with settings in a temporary file and the desktop
// (message boxes, browser, clipboard) behind seams.
#include "support/FakeClock.h"
#include "support/ScopedEnvironment.h"
#include "support/StandInWebClient.h"

#include "app/gui/ApplicationSetup.h"
#include "app/gui/SingleInstance.h"
#include "app/gui/TAboutForm.h"
#include "app/gui/TForm1.h"
#include "app/gui/dialogs/TDebugForm.h"
#include "app/gui/dialogs/TSubmitForm.h"
#include "app/gui/widgets/NamedBitmaps.h"
#include "drivelib/emulator/EmulatorBackend.h"
#include "output/ClipboardReport.h"
#include "settings/QtSettingsStore.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>
#include <QWindow>
#include <QtTest>

#include <clocale>
#include <cstdio>
#include <cstdlib>

using namespace tavrel;

namespace {

DriveProfile Shipped(const char* name) {
    ProfileLoad load = LoadDriveProfile(name, {TAVREL_TEST_PROFILE_DIR});
    return load.Profile.value_or(DriveProfile{});
}

// One main window with its drives, settings and desktop.
struct Harness {
    QTemporaryDir Folder;
    std::unique_ptr<QtSettingsStore> Settings;
    test::FakeClock Clock;
    std::unique_ptr<DriveCommands> Drive;
    std::unique_ptr<TForm1> Window;
    std::vector<QUrl> Opened;
    std::vector<QString> Messages;
    QString ClipboardText, ClipboardHtml;
    QByteArray ClipboardRtf;
    bool ClipboardLocked = false;
    std::vector<QString> Questions;
    bool AnswerOk = true;
    test::StandInWeb Web; // the online services' web: busy until a test says otherwise

    explicit Harness(const std::vector<const char*>& profiles, const QString& settingsFile = {},
                     TForm1::StartOrder order = TForm1::StartOrder::AllAtOnce) {
        Settings =
            std::make_unique<QtSettingsStore>(settingsFile.isEmpty() ? Folder.filePath("Tavrel.conf") : settingsFile);
        // Not a first run, so no notice box; the version check then finds its web busy.
        if (Settings->ReadSetting(SettingName::CheckForUpdate).empty())
            Settings->WriteSetting(SettingName::CheckForUpdate, "YES");
        Web.Busy = true;
        std::vector<DriveProfile> drives;
        for (const char* name : profiles)
            drives.push_back(Shipped(name));
        Drive = std::make_unique<DriveCommands>(std::make_unique<EmulatorBackend>(drives, Clock), Clock);
        DesktopSeams seams;
        seams.ShowMessage = [this](QWidget*, const QString&, const QString& text) { Messages.push_back(text); };
        seams.OpenUrl = [this](const QUrl& url) { Opened.push_back(url); };
        seams.SetClipboard = [this](std::unique_ptr<QMimeData> data) {
            if (ClipboardLocked)
                return false;
            ClipboardText = data->text();
            ClipboardHtml = data->html();
            ClipboardRtf = data->data(QStringLiteral("text/rtf"));
            return true;
        };
        seams.AskOkCancel = [this](QWidget*, const QString&, const QString& text) {
            Questions.push_back(text);
            return AnswerOk;
        };
        Window = std::make_unique<TForm1>(
            *Drive, *Settings, seams,
            OnlineSetup{OnlineEndpoints::AtServer("http://127.0.0.1:9/"), test::StandInWebClient::Factory(Web)}, order);
        Window->PollDiscTimer->setInterval(1);
    }
    ~Harness() { Window.reset(); }

    QStringList Status() const {
        QStringList lines;
        for (const std::string& line : Window->State().Log.Window(LogWindowId::Status).Texts())
            lines << QString::fromStdString(line);
        return lines;
    }
    QString Label(const char* name) const {
        auto* label = Window->findChild<QLabel*>(QString::fromLatin1(name));
        return label ? label->text() : QStringLiteral("<missing>");
    }
    void IdentifyAndWait() {
        QTest::mouseClick(Window->ADIP_Button, Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(!Window->PollDiscTimer->isActive(), 5000);
    }
};

// Switches LC_NUMERIC to a locale with a decimal comma, as QApplication does for a German user; when
// the machine has none, one is generated with localedef into `folder` (LOCPATH). False when impossible.
bool UseCommaLocale(const QTemporaryDir& folder) {
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "fr_FR.utf8"})
        if (std::setlocale(LC_NUMERIC, name))
            return true;
    const QString target = folder.filePath(QStringLiteral("de_DE.UTF-8"));
    const int status =
        QProcess::execute(QStringLiteral("localedef"), {QStringLiteral("-i"), QStringLiteral("de_DE"),
                                                        QStringLiteral("-f"), QStringLiteral("UTF-8"), target});
    if (status != 0 && status != 1) // 1: written with warnings
        return false;
    test::ScopedEnvironment::Set("LOCPATH", folder.path().toStdString());
    return std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr;
}

// Counts the events of one type that reach a widget.
struct EventCounter final : QObject {
    EventCounter(QObject* watched, QEvent::Type type) : Type(type) { watched->installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* event) override {
        Count += event->type() == Type ? 1 : 0;
        return false;
    }
    QEvent::Type Type;
    int Count = 0;
};

// Runs `seen` when the first event of one type reaches a widget.
struct OnFirstEvent final : QObject {
    OnFirstEvent(QObject* watched, QEvent::Type type, std::function<void()> seen) : Type(type), Then(std::move(seen)) {
        watched->installEventFilter(this);
    }
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == Type && !Seen) {
            Seen = true;
            Then();
        }
        return false;
    }
    QEvent::Type Type;
    std::function<void()> Then;
    bool Seen = false;
};

QAction* PopupItem(LogRichEdit* window, const char* name) {
    for (QAction* item : window->PopupMenu()->actions())
        if (item->objectName() == QLatin1String(name))
            return item;
    return nullptr;
}

bool SameImage(const QIcon& icon, const char* name) {
    return icon.pixmap(QSize(16, 16)).toImage() == NamedBitmap(name).toImage();
}

} // namespace

class TestMainWindow : public QObject {
    Q_OBJECT

private slots:
    void startUpLinesWithAWriter() {
        Harness h({"dvd+r"});
        const QStringList expected = {"Tavrel V3.2", "Initializing ASPI/SPTI Drive Interface",
                                      "Simulated Drive Interface Successfully Initialized",
                                      "1 Supported Drive Found (Out Of 1 Available Drive)"};
        QCOMPARE(h.Status(), expected);
        QCOMPARE(h.Window->SourceDrive->currentText(), QStringLiteral("[sim:dvd+r] TAVREL DVD-RW EMU-16 [FW 1.00]"));
        QVERIFY(h.Window->ADIP_Button->isEnabled());
        QCOMPARE(h.Window->windowTitle(), QStringLiteral("Tavrel"));
        QCOMPARE(h.Window->centralWidget()->width(), 577);
        QVERIFY(h.Window->StatusWindow->toPlainText().startsWith(QStringLiteral("[")));
        QVERIFY(!h.Window->StatusWindow->toPlainText().endsWith(QLatin1Char('\n')));
        // Every status line is echoed to the debug log with its time.
        QVERIFY(h.Window->DebugForm->DebugMemo->toPlainText().contains(QStringLiteral("] Tavrel V3.2")));
    }

    void startUpWithoutWriters() {
        Harness h({"dvd-rom-reader"});
        QCOMPARE(h.Status().mid(3), (QStringList{"No Supported Drives Found (Out Of 1 Available Drive)",
                                                 "Disc Identification Requires A DVD+R/+RW or DVD-R/-RW Writer"}));
        QCOMPARE(h.Window->SourceDrive->currentText(), QStringLiteral("No Supported Drives Found"));
        QVERIFY(!h.Window->ADIP_Button->isEnabled());
        QVERIFY(!h.Window->ClipboardButton->isEnabled());
        QVERIFY(!h.Window->SourceDrive->isEnabled());
        QVERIFY(!h.Window->Identify->isEnabled());
        QVERIFY(h.Window->Exit->isEnabled());
    }

    void identifiesADvdPlusR() {
        Harness h({"dvd+r"});
        h.IdentifyAndWait();
        QCOMPARE(h.Status().last(), QStringLiteral("Disc Identification Completed Successfully"));
        // The maker's name (maker table row dvd+ RICOHJPN): one INFO line and the ID label's tooltip.
        QCOMPARE(h.Status().at(h.Status().size() - 2),
                 QStringLiteral("INFO : Manufacturer (From Its ID) : Ricoh Company, Ltd."));
        QVERIFY(h.Window->findChild<QLabel*>(QStringLiteral("P_ManufacturerLabel"))
                    ->toolTip()
                    .contains(QStringLiteral(">Ricoh Company, Ltd.<")));
        QCOMPARE(h.Window->PlusMinusPageControl->currentWidget(), h.Window->PlusMinusPageControl->PlusSheet());
        QCOMPARE(h.Label("P_DiscIdentificationLabel"), QStringLiteral("[DVD+R:RICOHJPN-R03-002]"));
        QCOMPARE(h.Label("P_RecordingSpeedsLabel"), QStringLiteral("[2.4x - 4x - 8x]"));
        QCOMPARE(h.Label("P_DiscCapacity_Label"), QStringLiteral("[2,295,104 Sectors = 4,482.6 MB = 4.38 GB]"));
        auto* caption = h.Window->findChild<QLabel*>(QStringLiteral("P_DiscTypeLabel1"));
        QVERIFY(caption && QFontInfo(caption->font()).bold());
        QCOMPARE(caption->text(), QStringLiteral("Disc Type :              "));
        QVERIFY(h.Window->MediaBlockWindow->toPlainText().contains(QStringLiteral("0010 : 00 00 03 52 49 43 4f 48")));
        QVERIFY(h.Window->DeviceWindow->toPlainText().contains(QStringLiteral("Descriptor #3 = 11080 KBPS (8.00x)")));
        QVERIFY(h.Window->DunmereRichEdit->toPlainText().contains(QStringLiteral("DVD Media Code=RICOHJPNR03")));
        QCOMPARE(h.Window->State().Submission->Record.Lines().back(), std::string("DRIVE_SPEED_DESC_COUNT=3"));
        QCOMPARE(h.Settings->ReadSetting("IdentifyCount"), std::string("1"));
    }

    void identifiesADvdMinusROnTheSecondDrive() {
        Harness h({"dvd+r", "dvd-r"});
        h.Window->SourceDrive->setCurrentIndex(1);
        emit h.Window->SourceDrive->activated(1);
        QCOMPARE(h.Window->PlusMinusPageControl->currentWidget(), h.Window->PlusMinusPageControl->PlusSheet());
        h.IdentifyAndWait();
        QCOMPARE(h.Window->PlusMinusPageControl->currentWidget(), h.Window->PlusMinusPageControl->MinusSheet());
        QCOMPARE(h.Label("M_DiscIdentificationLabel"), QStringLiteral("[DVD-R:MCC 03RG20]"));
        QCOMPARE(h.Label("M_RecordingSpeedsLabel"), QStringLiteral("[1x - 2x - 4x - (>=6x)]"));
        QCOMPARE(h.Label("P_DiscIdentificationLabel"), QStringLiteral("[Not Available]"));
        // "MCC 03RG20" names its maker by its first word (maker table row dvd- MCC).
        QVERIFY(
            h.Status().contains(QStringLiteral("INFO : Manufacturer (From Its ID) : Mitsubishi Chemical Corporation")));
        QVERIFY(h.Window->findChild<QLabel*>(QStringLiteral("M_ManufacturerLabel"))
                    ->toolTip()
                    .contains(QStringLiteral(">Mitsubishi Chemical Corporation<")));
        QVERIFY(h.Window->findChild<QLabel*>(QStringLiteral("P_ManufacturerLabel"))->toolTip().isEmpty());
    }

    void identifiesABdRAndACdROnTheirSheets() {
        Harness h({"bd-r", "cd-r"});
        h.IdentifyAndWait();
        QCOMPARE(h.Window->PlusMinusPageControl->currentWidget(), h.Window->PlusMinusPageControl->BdSheet());
        QCOMPARE(h.Label("B_DiscIdentificationLabel"), QStringLiteral("[BD-R:VERBAT-IMe-000]"));
        QCOMPARE(h.Label("B_LayersLabel"), QStringLiteral("[1 Layer]"));
        QCOMPARE(h.Label("B_DiscCapacity_Label"), QStringLiteral("[12,219,392 Sectors = 23,866.0 MB = 23.31 GB]"));
        h.Window->SourceDrive->setCurrentIndex(1);
        emit h.Window->SourceDrive->activated(1);
        h.IdentifyAndWait();
        QCOMPARE(h.Window->PlusMinusPageControl->currentWidget(), h.Window->PlusMinusPageControl->CdSheet());
        QCOMPARE(h.Label("C_DiscIdentificationLabel"), QStringLiteral("[CD-R:97m24s01f-79m59s74f]"));
        QCOMPARE(h.Label("C_AtipLeadInLabel"), QStringLiteral("[97:24:01]"));
        QCOMPARE(h.Label("B_DiscIdentificationLabel"), QStringLiteral("[Not Available]"));
        QCOMPARE(h.Status().last(), QStringLiteral("Disc Identification Completed Successfully"));
    }

    void noDiscGivesOneRedLine() {
        Harness h({"empty-writer"});
        QTest::mouseClick(h.Window->ADIP_Button, Qt::LeftButton);
        QVERIFY(!h.Window->PollDiscTimer->isActive());
        QCOMPARE(h.Status().last(),
                 QStringLiteral("Unable To Initialize Disc : Not ready - Medium not present [02/3A/00]"));
        QVERIFY(!h.Status().contains(QStringLiteral("Waiting For Drive To Initialize Disc...")));
        QVERIFY(h.Window->ADIP_Button->isEnabled());
    }

    void slowDiscLocksWhileWaiting() {
        Harness h({"slow-spin-up"});
        h.Window->PollDiscTimer->setInterval(50);
        QTest::mouseClick(h.Window->ADIP_Button, Qt::LeftButton);
        QVERIFY(h.Window->PollDiscTimer->isActive());
        TForm1& w = *h.Window;
        QVERIFY(!w.ADIP_Button->isEnabled() && !w.ClipboardButton->isEnabled() && !w.SourceDrive->isEnabled());
        QVERIFY(!w.Identify->isEnabled() && !w.Exit->isEnabled() && !w.CopyToClipboard->isEnabled() &&
                !w.Advanced->isEnabled());
        QVERIFY(SameImage(w.Exit->icon(), "ID_MENU_EXIT_GRAY"));
        QVERIFY(SameImage(w.Advanced->icon(), "ID_MENU_BINARY_GREY"));
        QCloseEvent close;
        QApplication::sendEvent(&w, &close);
        QVERIFY(!close.isAccepted());
        QTRY_VERIFY_WITH_TIMEOUT(!w.PollDiscTimer->isActive(), 5000);
        QCOMPARE(h.Status().count(QStringLiteral("Waiting For Drive To Initialize Disc...")), 1);
        QCOMPARE(h.Status().last(), QStringLiteral("Disc Identification Completed Successfully"));
        QVERIFY(w.ADIP_Button->isEnabled() && w.Exit->isEnabled() && w.Advanced->isEnabled());
        QVERIFY(SameImage(w.Exit->icon(), "ID_MENU_EXIT_COLOUR"));
        QVERIFY(SameImage(w.CopyToClipboard->icon(), "ID_MENU_CLIPBOARD_COLOUR"));
        QCloseEvent later;
        QApplication::sendEvent(&w, &later);
        QVERIFY(later.isAccepted());
    }

    void clearAllEmptiesTheWindowsAndResets() {
        Harness h({"dvd+r"});
        h.IdentifyAndWait();
        QVERIFY(!h.Window->MediaBlockWindow->toPlainText().isEmpty());
        for (QAction* item : h.Window->MediaBlockWindow->PopupMenu()->actions())
            if (item->objectName() == QLatin1String("MediaClearAll"))
                item->trigger();
        QVERIFY(h.Window->StatusWindow->toPlainText().isEmpty());
        QVERIFY(h.Window->DeviceWindow->toPlainText().isEmpty());
        QVERIFY(h.Window->MediaBlockWindow->toPlainText().isEmpty());
        QCOMPARE(h.Label("P_DiscIdentificationLabel"), QStringLiteral("[Not Available]"));
        QCOMPARE(h.Window->State().Submission->Record.Lines().size(), std::size_t(10));
    }

    void clipboardReportOfBothSheets() {
        Harness h({"dvd+r", "dvd-r"});
        h.IdentifyAndWait();
        QTest::mouseClick(h.Window->ClipboardButton, Qt::LeftButton);
        QCOMPARE(h.Status().last(), QStringLiteral("DVD+R/+RW Medium Information Copied To Clipboard"));
        const QString separator(74, QLatin1Char('-'));
        QVERIFY(h.ClipboardText.startsWith(QStringLiteral("\r\n") + separator +
                                           QStringLiteral("\r\nUnique Disc Identifier : [DVD+R:RICOHJPN-R03-002]")));
        QVERIFY(h.ClipboardText.endsWith(separator + QStringLiteral("\r\n")));
        QVERIFY(h.ClipboardHtml.contains(QStringLiteral("Unique&nbsp;Disc")) ||
                h.ClipboardHtml.contains(QStringLiteral("Unique Disc")));
        QVERIFY(h.ClipboardHtml.startsWith(QStringLiteral("<!DOCTYPE>")));
        QVERIFY(h.ClipboardRtf.startsWith("{\\rtf1\\ansi"));

        // With the listing attached and the DVD-R/-RW sheet.
        h.Window->AttachMediaBlockToClipboardCopy->trigger();
        h.Window->SourceDrive->setCurrentIndex(1);
        emit h.Window->SourceDrive->activated(1);
        h.IdentifyAndWait();
        h.Window->CopyToClipboard->trigger();
        QCOMPARE(h.Status().last(), QStringLiteral("DVD-R/-RW Medium Information Copied To Clipboard"));
        QVERIFY(h.ClipboardText.startsWith(QStringLiteral("\r\nUnique Disc Identifier : [DVD-R:MCC 03RG20]\r\n")));
        QVERIFY(h.ClipboardText.contains(QStringLiteral("** INFO : Format 0Eh - Pre-Recorded Information In Lead-In")));

        h.ClipboardLocked = true;
        h.Window->CopyToClipboard->trigger();
        QCOMPARE(h.Status().last(), QStringLiteral("ERROR : Clipboard Is Locked By Another Application"));
        QCOMPARE(h.Window->State().Log.Window(LogWindowId::Status).Lines().back().TextColour, Colour::Red);
    }

    void logWindowCopyAndCtrlC() {
        Harness h({"dvd+r"});
        for (QAction* item : h.Window->StatusWindow->PopupMenu()->actions())
            if (item->objectName() == QLatin1String("StatusCopyAll"))
                item->trigger();
        QVERIFY(h.ClipboardText.contains(QStringLiteral("Tavrel V3.2\r\n[")));
        h.ClipboardText.clear();
        QTest::keyClick(h.Window->StatusWindow, Qt::Key_C, Qt::ControlModifier); // nothing selected: everything
        QVERIFY(h.ClipboardText.contains(QStringLiteral("1 Supported Drive Found")));
    }

    // The debug log and the execution log hold whole lines, so their whole text ends with the last
    // line's break; the plain form then ends with that break and the closing one, the RTF form likewise.
    void copyAllOfAWholeLinesLogKeepsTheLastLineBreak() {
        Harness h({"dvd+r"});
        LogRichEdit* debug = h.Window->DebugForm->DebugMemo;
        const QString last = debug->document()->lastBlock().text();
        QVERIFY(!last.isEmpty());
        QAction* copyAll = PopupItem(debug, "LoggingCopyAll");
        QVERIFY(copyAll);
        copyAll->trigger();
        QVERIFY2(h.ClipboardText.endsWith(last + QStringLiteral("\r\n\r\n")), qPrintable(h.ClipboardText.right(40)));
        QVERIFY(!h.ClipboardText.endsWith(QStringLiteral("\r\n\r\n\r\n")));
        QVERIFY2(h.ClipboardRtf.endsWith(last.toUtf8() + "\r\n\\par \r\n\\par } "),
                 h.ClipboardRtf.right(40).constData());
        // The status log never ends with a line break: one break closes its plain form.
        for (QAction* item : h.Window->StatusWindow->PopupMenu()->actions())
            if (item->objectName() == QLatin1String("StatusCopyAll"))
                item->trigger();
        QVERIFY(
            h.ClipboardText.endsWith(h.Window->StatusWindow->document()->lastBlock().text() + QStringLiteral("\r\n")));
        QVERIFY(!h.ClipboardText.endsWith(QStringLiteral("\r\n\r\n")));
    }

    void copySelectionCopiesOnlyTheSelectedCharacters() {
        Harness h({"dvd+r"});
        QTextCursor cursor = h.Window->StatusWindow->textCursor();
        const int start = h.Window->StatusWindow->toPlainText().indexOf(QStringLiteral("Tavrel V3.2"));
        cursor.setPosition(start);
        cursor.setPosition(start + 11, QTextCursor::KeepAnchor);
        h.Window->StatusWindow->setTextCursor(cursor);
        QTest::keyClick(h.Window->StatusWindow, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(h.ClipboardText, QStringLiteral("\r\nTavrel V3.2\r\n"));
        QVERIFY(h.ClipboardRtf.endsWith("\r\n\\par } "));
    }

    // Web links of both schemes ("https:" is what the home page and the servers use); any other word,
    // "httpx:" among them, is plain text.
    void linksInTheStatusLogShowAHandAndOpenTheHomePage() {
        Harness h({"dvd+r"});
        h.Window->show();
        h.Window->State().Log.PrintStatus("Visit http://example.invalid/page for news");
        h.Window->State().Log.PrintStatus("A New Version Is Available (V4.0) - Please Visit HTTPS://secure.invalid/ ");
        h.Window->State().Log.PrintStatus("Not a link: httpx://other.invalid/");
        QVERIFY(QTest::qWaitForWindowExposed(h.Window.get()));
        LogRichEdit* status = h.Window->StatusWindow;
        const struct {
            const char* word;
            bool link;
        } words[] = {
            {"http://example", true}, {"HTTPS://secure", true}, {"Initializing", false}, {"httpx://other", false}};
        std::size_t opened = 0;
        for (const auto& word : words) {
            const QTextCursor found = status->document()->find(QString::fromLatin1(word.word));
            QVERIFY2(!found.isNull(), word.word);
            const QPoint at = status->cursorRect(found).center() + QPoint(4, 0);
            QTest::mouseMove(status->viewport(), at);
            QTRY_COMPARE(status->HandCursorShown(), word.link);
            QTest::mouseClick(status->viewport(), Qt::LeftButton, {}, at);
            opened += word.link ? 1 : 0;
            QCOMPARE(h.Opened.size(), opened);
        }
        QCOMPARE(h.Opened[0].toString().toStdString(), h.Window->State().HomePageAddress);
        QCOMPARE(h.Opened[1].toString().toStdString(), h.Window->State().HomePageAddress);
        QTest::mouseClick(h.Window->StatusBarPanel, Qt::LeftButton);
        QCOMPARE(h.Opened.size(), opened + 1);
    }

    void optionsPersistWithTheirDefaults() {
        QTemporaryDir folder;
        const QString file = folder.filePath("Tavrel.conf");
        {
            Harness h({"dvd+r"}, file);
            QVERIFY(TForm1::IsOptionOn(h.Window->DiscardHeader));
            QVERIFY(!TForm1::IsOptionOn(h.Window->ReduceTransferLength));
            QVERIFY(!TForm1::IsOptionOn(h.Window->AttachMediaBlockToClipboardCopy));
            QCOMPARE(h.Settings->ReadSetting("ActiveButtonImage"), std::string("1"));
            QVERIFY(!h.Settings->ReadSetting("InstallationID").empty());
            h.IdentifyAndWait();
            h.Window->ReduceTransferLength->trigger(); // also resets the results
            QCOMPARE(h.Label("P_DiscIdentificationLabel"), QStringLiteral("[Not Available]"));
            h.Window->AttachDunmereFormat->trigger();
            h.Window->ButtonImage3->trigger();
        }
        Harness again({"dvd+r"}, file);
        QVERIFY(TForm1::IsOptionOn(again.Window->ReduceTransferLength));
        QCOMPARE(again.Settings->ReadSetting("ForceSmallTransferLength"), std::string("YES"));
        QVERIFY(!TForm1::IsOptionOn(again.Window->AttachDunmereFormat)); // off at every start
        QCOMPARE(again.Window->ActiveButtonImage(), 3);
        QVERIFY(TForm1::IsOptionOn(again.Window->ButtonImage3));
    }

    void buttonPictureCyclesFromStartToStart() {
        QTemporaryDir folder;
        const QString file = folder.filePath("Tavrel.conf");
        {
            Harness h({"dvd+r"}, file);
            h.Window->ButtonImage2->trigger();
            h.Window->CycleButtonImageOnStartUp->trigger();
            QCOMPARE(h.Settings->ReadSetting("CycleButtonImage"), std::string("1"));
        }
        std::vector<int> pictures;
        for (int start = 0; start < 3; ++start) {
            Harness h({"dvd+r"}, file);
            pictures.push_back(h.Window->ActiveButtonImage());
        }
        QCOMPARE(pictures, (std::vector<int>{3, 1, 2}));
    }

    void writerLogosFollowTheDrive() {
        Harness h({"dvd-r"});
        TForm1& w = *h.Window;
        QVERIFY(w.PlusR_Image->pixmap().toImage() == NamedBitmap("ID_LOGO_PLUS_R_ENABLED").toImage());
        QVERIFY(w.MinusRW_Image->pixmap().toImage() == NamedBitmap("ID_LOGO_MINUS_RW_ENABLED").toImage());
        QCOMPARE(w.PlusR_Image->x(), w.ADIP_Button->x() + 9);
        QCOMPARE(w.MinusR_Image->x(), w.PlusR_Image->x());
        QCOMPARE(w.MinusR_Image->y(), w.PlusR_Image->y() + 19);
        QCOMPARE(w.PlusRW_Image->x(), w.PlusR_Image->x() + 26);
        QCOMPARE(w.WhitePixel_Image->pos(), QPoint(w.MinusRW_Image->x(), w.MinusRW_Image->y() - 1));

        Harness reader({"dvd-rom-reader"});
        QVERIFY(reader.Window->PlusRW_Image->pixmap().toImage() == NamedBitmap("ID_LOGO_PLUS_RW_DISABLED").toImage());
        QCOMPARE(reader.Window->PlusMinusPageControl->currentWidget(),
                 reader.Window->PlusMinusPageControl->PlusSheet());
    }

    // The program's start order: the window is built and shown first; the start-up lines, the drive scan,
    // the diagnostics window and the About box follow once it is shown, before anything is painted, and
    // leave what the all-at-once start leaves. The diagnostics window, filled while hidden, opens at its end.
    void theFirstPaintFirstStartPaintsTheSameFirstState() {
        Harness whole({"dvd+r", "dvd-rom-reader"});
        Harness h({"dvd+r", "dvd-rom-reader"}, {}, TForm1::StartOrder::FirstPaintFirst);
        QVERIFY(!h.Window->DebugForm && !h.Window->AboutForm && !h.Window->DeviceWindow &&
                !h.Window->ClipboardRichEdit);
        QCOMPARE(h.Window->SourceDrive->count(), 0);
        QVERIFY(h.Status().isEmpty());
        QCOMPARE(h.Window->size(), whole.Window->size());
        // What the window holds when its status log first paints.
        QStringList statusAtFirstPaint{QStringLiteral("<no paint>")};
        OnFirstEvent firstPaint(h.Window->StatusWindow->viewport(), QEvent::Paint,
                                [&] { statusAtFirstPaint = h.Status(); });
        int started = 0;
        h.Window->Started = [&] { ++started; };
        h.Window->show();
        QTRY_COMPARE(started, 1);
        QTRY_VERIFY(firstPaint.Seen);
        QCOMPARE(statusAtFirstPaint, whole.Status());
        QVERIFY(h.Window->DebugForm && h.Window->AboutForm && h.Window->SubmitForm);
        // The windows made meanwhile paint too.
        for (QWidget* window : {static_cast<QWidget*>(h.Window->DebugForm), static_cast<QWidget*>(h.Window->AboutForm),
                                static_cast<QWidget*>(h.Window->SubmitForm)})
            QVERIFY(window->updatesEnabled());
        QCOMPARE(h.Window->SourceDrive->count(), whole.Window->SourceDrive->count());
        QCOMPARE(h.Window->SourceDrive->currentText(), whole.Window->SourceDrive->currentText());
        QCOMPARE(h.Window->ADIP_Button->isEnabled(), whole.Window->ADIP_Button->isEnabled());
        QCOMPARE(h.Window->DeviceWindow->parentWidget(), h.Window->DriveTabSheet);
        QCOMPARE(h.Window->MediaBlockWindow->parentWidget(), h.Window->MediaCodeBlockTabSheet);
        QCOMPARE(h.Window->DeviceWindow->toPlainText().isEmpty(), whole.Window->DeviceWindow->toPlainText().isEmpty());
        QVERIFY(h.Window->ClipboardRichEdit && !h.Window->ClipboardRichEdit->isVisible());
        QCOMPARE(h.Window->DebugForm->DebugMemo->document()->blockCount(),
                 whole.Window->DebugForm->DebugMemo->document()->blockCount());
        h.Window->hide();
        h.Window->show();
        QTest::qWait(10);
        QCOMPARE(started, 1);
        for (int click = 0; click < 4; ++click)
            QTest::mouseDClick(h.Window->ToggleLogViewer, Qt::LeftButton);
        QVERIFY(h.Window->DebugForm->isVisible());
        h.Window->LoggingPageControl->setCurrentWidget(h.Window->DriveTabSheet);
        QVERIFY(h.Window->DeviceWindow->isVisible());
        const QScrollBar* bar = h.Window->DebugForm->DebugMemo->verticalScrollBar();
        QVERIFY(bar->maximum() > 0);
        QCOMPARE(bar->value(), bar->maximum());
    }

    void debugWindowShowsOnTheFourthDoubleClick() {
        Harness h({"dvd+r"});
        h.Window->show();
        for (int click = 0; click < 3; ++click) {
            QTest::mouseDClick(h.Window->ToggleLogViewer, Qt::LeftButton);
            QVERIFY(!h.Window->DebugForm->isVisible());
        }
        QTest::mouseDClick(h.Window->ToggleLogViewer, Qt::LeftButton);
        QVERIFY(h.Window->DebugForm->isVisible());
        QCOMPARE(h.Window->DebugForm->pos(), h.Window->frameGeometry().topLeft() + QPoint(60, 60));
        QTest::mouseDClick(h.Window->ToggleLogViewer, Qt::LeftButton);
        QVERIFY(!h.Window->DebugForm->isVisible());
        QCOMPARE(h.Window->DebugForm->windowTitle(), QStringLiteral("Debugging Output "));
        // Its log has the same copy and clear commands.
        QTest::keyClick(h.Window->DebugForm->DebugMemo, Qt::Key_C, Qt::ControlModifier);
        QVERIFY(h.ClipboardText.contains(QStringLiteral("=> Populating Drive List")));
        for (QAction* item : h.Window->DebugForm->DebugMemo->PopupMenu()->actions())
            if (item->objectName() == QLatin1String("LoggingClearAll"))
                item->trigger();
        QVERIFY(h.Window->DebugForm->DebugMemo->toPlainText().isEmpty());
        QVERIFY(!h.Window->StatusWindow->toPlainText().isEmpty());
    }

    void linksOpenThroughTheDesktop() {
        Harness h({"dvd+r"});
        h.Window->VisitTavrelWebSite->trigger();
        h.Window->E_Mail->trigger();
        h.Window->ImportantInformation1->trigger();
        QCOMPARE(h.Opened.size(), std::size_t(3));
        QCOMPARE(h.Opened[1].scheme(), QStringLiteral("mailto"));
        QVERIFY(h.Opened[2].toLocalFile().endsWith(QStringLiteral("Tavrel.html")));
    }

    void aboutBoxPlacesTheVersion() {
        Harness h({"dvd+r"});
        h.Window->AboutForm->Prepare(QStringLiteral("V3.2 Build#2 [DEC-5-2003]"));
        TAboutForm& about = *h.Window->AboutForm;
        QCOMPARE(about.size(), about.AboutImage->pixmap().size());
        QCOMPARE(about.VersionLabel->text(), QStringLiteral("V3.2 Build#2 [DEC-5-2003]"));
        QCOMPARE(about.VersionLabel->x() + about.VersionLabel->width(), about.width() - 1);
        QCOMPARE(about.VersionLabel->y(), 1);
    }

    // Numbers in the window, the trace and the record use "." in a comma locale too: the program puts
    // the C library's number formatting back after QApplication switched it.
    void numbersUseAPointInACommaLocale() {
        const test::ScopedEnvironment restore({"LOCPATH"}); // and LC_NUMERIC, also when a check fails
        QTemporaryDir folder;
        if (!UseCommaLocale(folder))
            QFAIL("no locale with a decimal comma could be set up (localedef and the locales package)");
        char probe[16];
        std::snprintf(probe, sizeof probe, "%.2f", 2.4);
        QCOMPARE(QString::fromLatin1(probe), QStringLiteral("2,40")); // the comma locale is in effect
        PrepareApplication();
        Harness h({"dvd+r"});
        h.IdentifyAndWait();
        QVERIFY(h.Window->DeviceWindow->toPlainText().contains(QStringLiteral("(8.00x)")));
        QVERIFY(h.Window->DebugForm->DebugMemo->toPlainText().contains(
            QRegularExpression(QStringLiteral("\\([0-9]+\\.[0-9]{3} sec\\)"))));
        QVERIFY(!h.Window->DebugForm->DebugMemo->toPlainText().contains(
            QRegularExpression(QStringLiteral("\\([0-9]+,[0-9]{3} sec\\)"))));
        const auto& record = h.Window->State().Submission->Record.Lines();
        QVERIFY(std::find(record.begin(), record.end(), "DRIVE_SPEED_DESC_01=2.4") != record.end());
        QVERIFY(std::find(record.begin(), record.end(), "DISC_REC_SPEED_01=2.4") != record.end());
        QCOMPARE(h.Label("P_RecordingSpeedsLabel"), QStringLiteral("[2.4x - 4x - 8x]"));
        QCOMPARE(h.Label("P_DiscCapacity_Label"), QStringLiteral("[2,295,104 Sectors = 4,482.6 MB = 4.38 GB]"));
    }

    // Bold text is really bold: the sheet captions' face puts clearly more ink on the page than the
    // regular face of the same family.
    void boldFaceIsReallyBold() {
        PrepareApplication();
        const auto ink = [](bool bold) {
            QFont font(QStringLiteral("Tahoma"), 9);
            font.setBold(bold);
            QImage image(400, 40, QImage::Format_RGB32);
            image.fill(Qt::white);
            QPainter painter(&image);
            painter.setFont(font);
            painter.setPen(Qt::black);
            painter.drawText(image.rect(), Qt::AlignLeft | Qt::AlignVCenter,
                             QStringLiteral("Disc Type : DVD+R/+RW Medium Detected"));
            painter.end();
            long sum = 0;
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x)
                    sum += 255 - qGray(image.pixel(x, y));
            return sum;
        };
        const long regular = ink(false);
        const long bold = ink(true);
        QVERIFY2(bold * 10 >= regular * 13,
                 qPrintable(QStringLiteral("ink regular %1, bold %2").arg(regular).arg(bold)));
        QCOMPARE(QFontInfo(QFont(QStringLiteral("Tahoma"), 9)).family(), QFontInfo([] {
                                                                             QFont bold(QStringLiteral("Tahoma"), 9);
                                                                             bold.setBold(true);
                                                                             return bold;
                                                                         }())
                                                                             .family());
    }

    // Window titles are exactly their captions: no application display name is appended.
    void titlesAreExactlyTheCaptions() {
        PrepareApplication();
        QCOMPARE(QGuiApplication::applicationName(), QStringLiteral("Tavrel"));
        const QString name = QGuiApplication::applicationName();
        QGuiApplication::setApplicationName(QStringLiteral("Probe"));
        QCOMPARE(QGuiApplication::applicationDisplayName(), QStringLiteral("Probe")); // none set of its own
        QGuiApplication::setApplicationName(name);
        Harness h({"dvd+r"});
        QCOMPARE(h.Window->AboutForm->windowTitle(), QStringLiteral("About..."));
    }

    // The title bar's close button is gone while closing is refused and back afterwards; the native
    // window keeps its identity and place (re-creating it lets the window manager move it).
    void closeButtonIsRemovedDuringARun() {
        Harness h({"slow-spin-up"});
        h.Window->show();
        QVERIFY(QTest::qWaitForWindowExposed(h.Window.get()));
        QVERIFY(h.Window->windowFlags().testFlag(Qt::WindowCloseButtonHint));
        const WId native = h.Window->winId();
        const QPoint position = h.Window->pos();
        EventCounter hides(h.Window.get(), QEvent::Hide);
        h.Window->PollDiscTimer->setInterval(50);
        QTest::mouseClick(h.Window->ADIP_Button, Qt::LeftButton);
        QVERIFY(h.Window->PollDiscTimer->isActive());
        QVERIFY(!h.Window->windowFlags().testFlag(Qt::WindowCloseButtonHint));
        QVERIFY(!h.Window->windowHandle()->flags().testFlag(Qt::WindowCloseButtonHint));
        QVERIFY(h.Window->isVisible());
        QCOMPARE(h.Window->winId(), native);
        QCOMPARE(h.Window->pos(), position);
        QVERIFY(!h.Window->close()); // refused
        QTRY_VERIFY_WITH_TIMEOUT(!h.Window->PollDiscTimer->isActive(), 5000);
        QVERIFY(h.Window->windowFlags().testFlag(Qt::WindowCloseButtonHint));
        QVERIFY(h.Window->windowHandle()->flags().testFlag(Qt::WindowCloseButtonHint));
        QVERIFY(h.Window->isVisible());
        QCOMPARE(h.Window->winId(), native);
        QCOMPARE(h.Window->pos(), position);
        QCOMPARE(hides.Count, 0); // never hidden and shown again, as a re-created window is
    }

    // The whole frame sits in the middle of the screen, measured on the window's real size.
    void windowIsCentredOnItsFrame() {
        Harness h({"dvd+r"});
        h.Window->show();
        QVERIFY(QTest::qWaitForWindowExposed(h.Window.get()));
        QTest::qWait(10);
        const QPoint screenCentre = h.Window->screen()->availableGeometry().center();
        const QPoint frameCentre = h.Window->frameGeometry().center();
        QVERIFY2((screenCentre - frameCentre).manhattanLength() <= 2,
                 qPrintable(QStringLiteral("frame centre %1,%2, screen centre %3,%4")
                                .arg(frameCentre.x())
                                .arg(frameCentre.y())
                                .arg(screenCentre.x())
                                .arg(screenCentre.y())));
    }

    // "Clear All" in each log and the resetting option items while a run is decoding: the run ends
    // normally and its later lines go to the new record (the same commands run under ASan in app_tests).
    void resetsDuringARunAreSafe() {
        const char* items[] = {"StatusClearAll", "DeviceClearAll", "MediaClearAll", "DiscardHeader",
                               "ReduceTransferLength"};
        for (const char* name : items) {
            Harness h({"dvd+r"});
            QAction* item = h.Window->findChild<QAction*>(QString::fromLatin1(name));
            for (LogRichEdit* window : {h.Window->StatusWindow, h.Window->DeviceWindow, h.Window->MediaBlockWindow})
                if (!item)
                    item = PopupItem(window, name);
            QVERIFY2(item, name);
            bool fired = false;
            QTimer watch;
            watch.setInterval(0);
            QObject::connect(&watch, &QTimer::timeout, [&] {
                if (fired || !h.Window->Run().Running() || h.Window->State().DiscKind == DiscKindNone)
                    return;
                fired = true;
                item->trigger(); // the Advanced menu is locked; the command itself must still be safe
            });
            watch.start();
            h.IdentifyAndWait();
            watch.stop();
            QVERIFY2(fired, name);
            QCOMPARE(h.Window->Run().LastOutcome(), RunOutcome::Identified);
            const auto& record = h.Window->State().Submission->Record.Lines();
            QCOMPARE(record.front(), std::string("TEMPLATE_VERSION=001"));
            QCOMPARE(record.back(), std::string("DRIVE_SPEED_DESC_COUNT=3"));
            QVERIFY(h.Window->Exit->isEnabled());
        }
    }

    // Every menu and item of the main menu has a keyboard mnemonic, unique within its menu, and its
    // caption's words are unchanged; Alt+H opens Help.
    void menusHaveMnemonicsWithoutChangingTheirWords() {
        Harness h({"dvd+r"});
        struct Row {
            const char* Name;
            const char* Caption; // the caption without its mnemonic mark
        };
        const Row rows[] = {
            {"Disc", "Disc"},
            {"Identify", "Identify"},
            {"CopyToClipboard", "Copy To Clipboard"},
            {"Exit", "Exit"},
            {"Options", "Options"},
            {"Clipboard", "Clipboard"},
            {"AttachMediaBlockToClipboardCopy", "Attach 'Media Code'-Block"},
            {"AttachDeviceCapabilitiesToClipboardCopy", "Attach 'Drive Capabilities'"},
            {"Advanced", "Advanced"},
            {"DiscardHeader", "Discard 4-Byte Header Preceding 'Media Code'-Block"},
            {"ReduceTransferLength",
             "Only Partially Retrieve 'Media Code'-Block  (Do NOT Enable This Unless You Are Experiencing Problems)"},
            {"ShowButtonMenu", "Show Button Menu"},
            {"OnLine1", "On-Line"},
            {"CheckForUpdateNow", "Check For 'Tavrel' Update Now"},
            {"AutomaticallyCheckForUpdateOnStartup", "Check For 'Tavrel' Update Each Time On Start-Up"},
            {"VisitTavrelWebSite", "'Tavrel' Home Page"},
            {"VisitTavrelWebSiteMirror", "'Tavrel' Home Page (Alternate Link)"},
            {"E_Mail", "E-mail The Author"},
            {"ImportantInfo1", "Help"},
            {"ImportantInformation1", "'Tavrel' Help"},
            {"About", "About"},
        };
        auto actionNamed = [&](const char* name) -> QAction* {
            if (auto* menu = h.Window->findChild<QMenu*>(QString::fromLatin1(name)))
                return menu->menuAction();
            return h.Window->findChild<QAction*>(QString::fromLatin1(name));
        };
        for (const Row& row : rows) {
            QAction* item = actionNamed(row.Name);
            QVERIFY2(item, row.Name);
            QString caption = item->text();
            QCOMPARE(caption.count(QLatin1Char('&')), 1);
            QVERIFY2(!caption.endsWith(QLatin1Char('&')), row.Name);
            QCOMPARE(caption.remove(QLatin1Char('&')), QString::fromLatin1(row.Caption));
        }
        auto mnemonicsOf = [](const QList<QAction*>& items) {
            QStringList letters;
            for (const QAction* item : items) {
                const QString text = item->text();
                const int mark = text.indexOf(QLatin1Char('&'));
                if (!item->isSeparator() && mark >= 0)
                    letters << text.mid(mark + 1, 1).toLower();
            }
            return letters;
        };
        QList<QList<QAction*>> menus{h.Window->menuBar()->actions()};
        for (QMenu* menu : h.Window->menuBar()->findChildren<QMenu*>())
            menus << menu->actions();
        for (const QList<QAction*>& items : menus) {
            const QStringList letters = mnemonicsOf(items);
            QCOMPARE(QSet<QString>(letters.begin(), letters.end()).size(), letters.size());
        }

        h.Window->show();
        QApplication::setActiveWindow(h.Window.get());
        QVERIFY(QTest::qWaitForWindowActive(h.Window.get()));
        auto* help = h.Window->findChild<QMenu*>(QStringLiteral("ImportantInfo1"));
        QVERIFY(!help->isVisible());
        QTest::keyClick(h.Window.get(), Qt::Key_H, Qt::AltModifier);
        QTRY_VERIFY_WITH_TIMEOUT(help->isVisible(), 2000);
        help->hide();
    }

    void secondInstanceIsRefused() {
        const test::ScopedEnvironment restore({"XDG_RUNTIME_DIR"});
        QTemporaryDir folder;
        test::ScopedEnvironment::Set("XDG_RUNTIME_DIR", folder.path().toStdString());
        {
            SingleInstance first(QStringLiteral("tavrel-test.lock"));
            QVERIFY(first.Acquired());
            SingleInstance second(QStringLiteral("tavrel-test.lock"));
            QVERIFY(!second.Acquired());
        }
        SingleInstance afterFirstEnded(QStringLiteral("tavrel-test.lock")); // nothing stale is left
        QVERIFY(afterFirstEnded.Acquired());
    }
};

QTEST_MAIN(TestMainWindow)
#include "TForm1Test.moc"
