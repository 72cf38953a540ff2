// SPDX-License-Identifier: GPL-3.0-or-later
// The online services in the window, offscreen, against a scripted loopback server: the version check
// at start-up and from the menu, the submission dialog from a fresh one to the server's verdict, and
// the duplicate warning. The transports' ticks are driven by the test.
#include "support/FakeClock.h"
#include "support/LoopbackHttpServer.h"
#include "support/OnlineTicks.h"
#include "support/SelfSignedCertificate.h"

#include "app/gui/TForm1.h"
#include "app/gui/dialogs/ExecLogChart.h"
#include "app/gui/dialogs/TDebugForm.h"
#include "app/gui/dialogs/TSubmitForm.h"
#include "app/gui/widgets/NamedBitmaps.h"
#include "drivelib/emulator/EmulatorBackend.h"
#include "online/NetworkWebClient.h"
#include "online/SettingsKeyText.h"
#include "online/SubmittedUdis.h"
#include "settings/QtSettingsStore.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

using namespace tavrel;

namespace {

// One main window on an emulated DVD+R writer, its settings in a temporary file, its online services
// pointed at the loopback server.
struct OnlineHarness {
    // Holds the settings file. Being the first member, it is built before the constructor body
    // makes a path inside it, and it is destroyed last.
    QTemporaryDir Folder;
    // Answers every request through Respond and records each one in Received. Posts() filters that
    // record, and the version and counter checks read it directly.
    test::LoopbackHttpServer Http;
    // Created in the constructor body rather than the member list, because its path comes from
    // Folder. A second store on the same path stands in for another run of the program.
    std::unique_ptr<QtSettingsStore> Settings;
    // Shared by the emulator backend and DriveCommands. Nothing here advances it, so a second menu
    // check lands inside the hour that the postponement rule measures.
    test::FakeClock Clock;
    std::unique_ptr<DriveCommands> Drive;
    // Declared after Drive and Settings, so it is destroyed before them; the window holds
    // references to both.
    std::unique_ptr<TForm1> Window;
    // Texts of the ShowMessage and AskOkCancel seam calls, in call order.
    std::vector<QString> Messages, Questions;
    // Overwritten on each ShowMessage, so it describes the latest notice only.
    bool WindowVisibleAtNotice = false;
    // The answer AskOkCancel gives: true means OK, and false stands for Cancel on the duplicate
    // question.
    bool AnswerOk = true;
    // Reply fields may be changed after construction, because the Respond lambda reads them
    // through this when each request arrives.
    QByteArray VersionReply = "CURRENTVERSION=3.2";
    QByteArray SubmitReply = "SUBMIT_STATUS=PASS";
    // Passed as the third field of the submission reply; tests set it while the send must stay
    // unanswered, and clear it to let a late reply through.
    bool SubmitNever = false;
    // Empty until a diagnostics test fills it before RefreshFromServer.
    QByteArray ExecLogReply;
    // Image part of the last mime data handed to SetClipboard; null until CopyGraph runs.
    QImage ClipboardImage;

    // Whether the notice's parent had painting enabled when the notice was shown.
    bool WindowPaintsAtNotice = false;
    // A null checkForUpdate leaves the setting unwritten, which is the first-run case that brings
    // the start-up notice; "YES" or "NO" presets the choice. order is handed straight to TForm1.
    explicit OnlineHarness(const char* checkForUpdate = "YES",
                           TForm1::StartOrder order = TForm1::StartOrder::AllAtOnce) {
        // The settings live inside the fresh temporary folder, so every harness starts from an
        // empty file and no earlier submission marks carry over.
        Settings = std::make_unique<QtSettingsStore>(Folder.filePath("Tavrel.conf"));
        if (checkForUpdate)
            Settings->WriteSetting(SettingName::CheckForUpdate, checkForUpdate);
        // Routes by target: the submission path matched as a prefix, the execution log as an exact
        // path, and everything else, including the start-up counters request, gets VersionReply.
        Http.Respond = [this](const test::HttpRequest& request) {
            if (request.Target.startsWith("/my_php/redirect_post_fast.php"))
                return test::ScriptedReply{200, SubmitReply, SubmitNever};
            if (request.Target == "/my_php/show_logfiles.php")
                return test::ScriptedReply{200, ExecLogReply};
            return test::ScriptedReply{200, VersionReply};
        };
        // A profile that fails to load falls back to a default-constructed DriveProfile, so
        // construction continues; the label checks would then fail.
        ProfileLoad load = LoadDriveProfile("dvd+r", {TAVREL_TEST_PROFILE_DIR});
        Drive = std::make_unique<DriveCommands>(
            std::make_unique<EmulatorBackend>(std::vector<DriveProfile>{load.Profile.value_or(DriveProfile{})}, Clock),
            Clock);
        // Every desktop interaction goes through these seams, so no modal box, browser or system
        // clipboard is involved offscreen.
        DesktopSeams seams;
        seams.ShowMessage = [this](QWidget* parent, const QString&, const QString& text) {
            Messages.push_back(text);
            WindowVisibleAtNotice = parent && parent->isVisible();
            WindowPaintsAtNotice = parent && parent->updatesEnabled();
        };
        // Records the question and returns AnswerOk as it stands at the moment of the call.
        seams.AskOkCancel = [this](QWidget*, const QString&, const QString& text) {
            Questions.push_back(text);
            return AnswerOk;
        };
        seams.OpenUrl = [](const QUrl&) {};
        // Keeps only the image data; returning true reports the copy as done.
        seams.SetClipboard = [this](std::unique_ptr<QMimeData> data) {
            ClipboardImage = qvariant_cast<QImage>(data->imageData());
            return true;
        };
        // Built last, because TForm1 uses Drive, Settings and the seams. With AllAtOnce, the
        // start-up notice and version request happen here: the first test sees the message right
        // after construction. PollDriver::Caller leaves the transport ticks to the test.
        Window = std::make_unique<TForm1>(
            *Drive, *Settings, seams,
            OnlineSetup{OnlineEndpoints::AtServer(Http.Base()), NetworkWebClient::Factory(), PollDriver::Caller},
            order);
        // A 1 ms poll interval lets identification finish quickly; IdentifyAndWait waits for this
        // timer to stop.
        Window->PollDiscTimer->setInterval(1);
    }
    // Converts the status log window's std::string lines to a QStringList, so tests can compare
    // last() with literals.
    QStringList Status() const {
        QStringList lines;
        for (const std::string& line : Window->State().Log.Window(LogWindowId::Status).Texts())
            lines << QString::fromStdString(line);
        return lines;
    }
    void IdentifyAndWait() {
        // Identification starts from the ADIP button, and the poll timer runs until it is done.
        // The 5 s wait fails the test instead of hanging.
        QTest::mouseClick(Window->ADIP_Button, Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(!Window->PollDiscTimer->isActive(), 5000);
    }
    // Read again after each identification: the reset replaces the dialog, so an older pointer
    // names a different object.
    TSubmitForm* Dialog() const { return Window->SubmitForm; }
    // Only POSTs are submissions; GETs to the version and log paths are left out, and arrival
    // order is kept.
    std::vector<test::HttpRequest> Posts() const {
        std::vector<test::HttpRequest> posts;
        for (const test::HttpRequest& request : Http.Received)
            if (request.Method == "POST")
                posts.push_back(request);
        return posts;
    }
    // Runs the current dialog's transport until no request is pending, so the server's verdict has
    // been applied when this returns.
    void FinishSubmission() { test::TickUntilIdle(Dialog()->Sender().Transport()); }
    // The identified disc's mark as another program sharing the settings file sees it.
    SubmittedUdis OtherRunsList(QtSettingsStore& other) {
        // Uses the dialog's drive and firmware labels, so both stores address the same list of
        // marks.
        return SubmittedUdis(other, Window->State().Log, Dialog()->Sender().DriveLabel,
                             Dialog()->Sender().FirmwareLabel);
    }
    // Identifies the disc and opens the dialog with a rating chosen; false in a developer build, where
    // Submit only prepares.
    bool ReadyToSubmit() {
        // The disc must be identified before SubmitDisc is enabled and the dialog carries the disc
        // label.
        IdentifyAndWait();
        Window->SubmitDisc->trigger();
        Dialog()->S3_GoodRB->click();
        return !Dialog()->DeveloperMode();
    }
};

// Compares through QImage, which checks pixel contents rather than pixmap identity.
bool Shows(const QLabel* image, const char* name) {
    return image->pixmap().toImage() == NamedBitmap(name).toImage();
}

} // namespace

// Each slot builds its own harness, so no settings, server or window state is shared between
// slots.
class TestOnlineWindow : public QObject {
    Q_OBJECT

private slots:
    // With no setting stored, the notice appears once over the shown window. The choice is then
    // written as YES and the menu option is on.
    void firstRunShowsTheNoticeOverTheVisibleWindowThenChecks() {
        OnlineHarness h(nullptr);
        QCOMPARE(h.Messages.size(), std::size_t(1));
        QVERIFY(h.Messages[0].startsWith(QStringLiteral("During start-up of 'Tavrel' your internet connection")));
        QVERIFY(h.WindowVisibleAtNotice);
        QCOMPARE(h.Settings->ReadSetting(SettingName::CheckForUpdate), std::string("YES"));
        QVERIFY(TForm1::IsOptionOn(h.Window->AutomaticallyCheckForUpdateOnStartup));
        // The version transport only progresses when ticked, so the request is sent and answered
        // inside this call.
        test::TickUntilIdle(h.Window->Versions().Transport());
        // Exactly one request: the start-up counters call. Its reply, the default
        // "CURRENTVERSION=3.2", produces the up-to-date line.
        QCOMPARE(h.Http.Received.size(), std::size_t(1));
        const QByteArray target = h.Http.Received[0].Target;
        QVERIFY2(target.startsWith("/my_php/process_counters.php?V=32B2&B=1&I=%7B"), target.constData());
        QVERIFY(target.endsWith("%7D&C=0"));
        QCOMPARE(h.Status().last(), QStringLiteral("This Version Of 'Tavrel' Is Up-To-Date"));
    }

    // The program's start order: the notice comes in the steps after the first showing, over the window
    // painted (its painting is held during those steps, not under the notice).
    void firstRunNoticeOverTheWindowWhenItStartsAfterShowing() {
        // FirstPaintFirst defers the notice, so construction alone shows nothing.
        OnlineHarness h(nullptr, TForm1::StartOrder::FirstPaintFirst);
        QVERIFY(h.Messages.empty());
        bool started = false;
        // Set before show(), so the callback cannot be missed.
        h.Window->Started = [&] { started = true; };
        h.Window->show();
        // QTRY_VERIFY spins the event loop, which runs the steps queued after the first showing.
        QTRY_VERIFY(started);
        QCOMPARE(h.Messages.size(), std::size_t(1));
        QVERIFY(h.WindowVisibleAtNotice);
        QVERIFY(h.WindowPaintsAtNotice);
        QVERIFY(h.Window->updatesEnabled());
    }

    // With the setting "NO", start-up only logs that the check is disabled; the menu item stays
    // available.
    void switchedOffChecksOnlyFromTheMenu() {
        OnlineHarness h("NO");
        QCOMPARE(h.Status().last(), QStringLiteral("Internet Version Check Has Been Disabled By The User"));
        QVERIFY(!TForm1::IsOptionOn(h.Window->AutomaticallyCheckForUpdateOnStartup));
        QVERIFY(h.Window->CheckForUpdateNow->isEnabled());
        // Another log tab is selected first, so the switch to the status tab made by the menu
        // action can be observed.
        h.Window->LoggingPageControl->setCurrentIndex(1);
        // Changed after construction; the next request picks it up because Respond reads the field
        // at request time.
        h.VersionReply = "CURRENTVERSION=9.9";
        h.Window->CheckForUpdateNow->trigger();
        QCOMPARE(h.Window->LoggingPageControl->currentWidget(), h.Window->StatusTabSheet);
        test::TickUntilIdle(h.Window->Versions().Transport());
        QCOMPARE(h.Status().last(), QStringLiteral("A New Version Is Available (V9.9) - Please Visit %1 ")
                                        .arg(QString::fromStdString(h.Window->State().HomePageAddress)));
        // The new-version line is marked blue in the status log.
        QCOMPARE(h.Window->State().Log.Window(LogWindowId::Status).Lines().back().TextColour, Colour::Blue);
        // Same FakeClock time as the first check, so it is within the hour and no request is made.
        h.Window->CheckForUpdateNow->trigger();
        QCOMPARE(h.Status().last(),
                 QStringLiteral("Internet Version Check Postponed Since Last Check Happened Less Than 1 Hour Ago"));
    }

    // A dialog exists before any disc is identified, but SubmitDisc stays off until there is
    // something to send.
    void aFreshDialogWaitsForARating() {
        OnlineHarness h;
        QVERIFY(!h.Window->SubmitDisc->isEnabled());
        TSubmitForm* dialog = h.Dialog();
        QVERIFY(dialog);
        QCOMPARE(dialog->windowTitle(),
                 QStringLiteral("Submit Disc Information To " TAVREL_DATABASE_SITE_NAME " Media Forum"));
        QVERIFY(Shows(dialog->S3_GoodImage, "ID_GOOD_RATING_GREY"));
        QVERIFY(Shows(dialog->S3_NoRatingImage, "ID_NO_RATING_GREY"));
        for (QRadioButton* button : {dialog->S3_GoodRB, dialog->S3_AverageRB, dialog->S3_BadRB, dialog->S3_NoRB})
            QVERIFY(!button->isChecked());
        QVERIFY(!dialog->SubmitButton->isEnabled());
        QCOMPARE(dialog->SubmitStatusLabel->text(), QStringLiteral("Waiting For User To Complete Step 3"));
        QCOMPARE(dialog->DiscLabel->text(), QStringLiteral("[Not Available]"));
        QCOMPARE(dialog->DriveLabel->text(), QStringLiteral("[TAVREL DVD-RW EMU-16]"));
        // The height and hidden memos are only checked outside developer mode.
        if (!dialog->DeveloperMode()) {
            QCOMPARE(dialog->height(), 387);
            QVERIFY(!dialog->SubmitDataMemo->isVisible() && !dialog->ServerMemo->isVisible());
        }
    }

    void ratingPicturesChangeOnlyWhenTheRatingChanges() {
        OnlineHarness h;
        TSubmitForm* dialog = h.Dialog();
        // Baseline for the picture-load counter; each real rating change adds one.
        const int loaded = dialog->PicturesLoaded();
        // Clicking the picture selects its radio button, colours the picture and tags it 1.
        QTest::mouseClick(dialog->S3_BadImage, Qt::LeftButton);
        QVERIFY(Shows(dialog->S3_BadImage, "ID_BAD_RATING_COLOUR"));
        QVERIFY(dialog->S3_BadRB->isChecked());
        QCOMPARE(TSubmitForm::ImageTag(dialog->S3_BadImage), 1);
        QCOMPARE(dialog->PicturesLoaded(), loaded + 1);
        // Clicking the already chosen rating loads no picture, so the count stays at baseline + 1.
        QTest::mouseClick(dialog->S3_BadRB, Qt::LeftButton); // the same rating again reloads nothing
        QCOMPARE(dialog->PicturesLoaded(), loaded + 1);
        QVERIFY(dialog->S3_BadRB->isChecked());
        // Changing to No Rating greys Bad, colours No Rating and enables Submit.
        dialog->S3_NoRB->click();
        QVERIFY(Shows(dialog->S3_BadImage, "ID_BAD_RATING_GREY"));
        QVERIFY(Shows(dialog->S3_NoRatingImage, "ID_NO_RATING_COLOUR"));
        QVERIFY(!dialog->S3_BadRB->isChecked());
        QVERIFY(dialog->SubmitButton->isEnabled());
        QCOMPARE(dialog->SubmitStatusLabel->text(), QStringLiteral("Waiting For User To Click 'Submit'-Button"));
    }

    void remarksTakeEightyWindowsCharactersAtMost() {
        OnlineHarness h;
        QLineEdit* edit = h.Dialog()->RemarksEdit1;
        // 85 typed characters leave 80 in the edit.
        QTest::keyClicks(edit, QString(85, QLatin1Char('x')));
        QCOMPARE(edit->text().size(), 80);
        edit->clear();
        // Each character goes in as its own key event carrying its text, so every one meets the
        // edit's filter.
        for (const QChar c : QStringLiteral("caf\u00e9 \u20ac\u4e2d!"))
            QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, QString(c), Qt::NoModifier);
        QCOMPARE(edit->text(), QStringLiteral("caf\u00e9 \u20ac!")); // the CJK character is refused
        // Remarks are stored as Windows-1252 bytes: é becomes 0xE9 and € becomes 0x80, one byte
        // each.
        QCOMPARE(h.Dialog()->RemarkBytes(edit), std::string("caf\xE9 \x80!"));
    }

    void submissionFromIdentificationToPass() {
        OnlineHarness h;
        TSubmitForm* before = h.Dialog();
        // Identification resets the submission state, which replaces the dialog created at
        // start-up.
        h.IdentifyAndWait();
        QVERIFY(h.Dialog() != before); // the reset made a new dialog
        QVERIFY(h.Window->SubmitDisc->isEnabled());
        h.Window->DiscardHeader->trigger(); // a reset without an identification: nothing to submit
        QVERIFY(!h.Window->SubmitDisc->isEnabled());
        // A second discard, then identification again, restores SubmitDisc.
        h.Window->DiscardHeader->trigger();
        h.IdentifyAndWait();
        QVERIFY(h.Window->SubmitDisc->isEnabled());
        h.Window->SubmitDisc->trigger();
        TSubmitForm* dialog = h.Dialog();
        QVERIFY(dialog->isVisible());
        // The disc label comes from the emulated disc once identified, replacing "[Not
        // Available]".
        QCOMPARE(dialog->DiscLabel->text(), QStringLiteral("[DVD+R:RICOHJPN-R03-002]"));
        QTest::keyClicks(dialog->RemarksEdit1, QStringLiteral("burns fine at 8x & more"));
        dialog->S3_GoodRB->click();
        if (dialog->DeveloperMode())
            QSKIP("developer build: Submit only prepares");
        // While sending, Submit and the remark edit are locked and closing is refused.
        dialog->SubmitButton->click();
        QVERIFY(!dialog->SubmitButton->isEnabled());
        QVERIFY(!dialog->RemarksEdit1->isEnabled());
        QVERIFY(!dialog->MayClose());
        QCOMPARE(dialog->SubmitStatusLabel->text(), QStringLiteral("Sending Information To Server. Please Wait..."));
        h.FinishSubmission();
        QCOMPARE(h.Posts().size(), std::size_t(1));
        const QByteArray body = h.Posts().back().Body;
        // The record is encoded twice. "EXTRA_INFO_01=burns fine at 8x & more" first turns _ into
        // %5F and & into %26; the outer encoding turns each % into %25, = into %3D and spaces into
        // +.
        QVERIFY(body.contains("EXTRA%255FINFO%255F01%3Dburns%2Bfine%2Bat%2B8x%2B%2526%2Bmore"));
        QVERIFY(body.contains("USER%255FRATING%3DGOOD%255FRATING"));
        QCOMPARE(dialog->SubmitStatusLabel->text(), QStringLiteral("SUCCESSFUL - Server Returned 'GOOD'-Status."));
        QCOMPARE(dialog->SubmitProgressBar->value(), 100);
        QVERIFY(!dialog->SubmitButton->isEnabled());
        QVERIFY(dialog->MayClose());
        // After PASS, the settings hold a mark under the escaped drive and firmware label.
        QVERIFY(!h.Settings->ValueNames("Submitted UDIs/" + EscapeKeyText("[TAVREL DVD-RW EMU-16][1.00]")).empty());

        // The same disc in the same drive again: the warning, and Cancel sends nothing.
        dialog->close();
        // The same disc in the same drive again, so the duplicate question must come.
        h.IdentifyAndWait();
        h.Window->SubmitDisc->trigger();
        dialog = h.Dialog();
        dialog->S3_AverageRB->click();
        h.AnswerOk = false;
        dialog->SubmitButton->click();
        QCOMPARE(h.Questions.size(), std::size_t(1));
        QVERIFY(h.Questions[0].startsWith(QStringLiteral("You have already previously sent information")));
        QCOMPARE(h.Posts().size(), std::size_t(1));
        // A reference into the draft record, counted before and after the Cancelled and then
        // confirmed Submit. The count line appears once both times: submitting again does not
        // append a second copy.
        const auto& lines = h.Window->State().Submission->Record.Lines();
        QCOMPARE(std::count(lines.begin(), lines.end(), std::string("EXTRA_INFO_COUNT=2")), 1);
        h.AnswerOk = true;
        dialog->SubmitButton->click();
        QCOMPARE(std::count(lines.begin(), lines.end(), std::string("EXTRA_INFO_COUNT=2")), 1);
        h.FinishSubmission();
        // The confirmed second Submit makes the second POST.
        QCOMPARE(h.Posts().size(), std::size_t(2));
    }

    void failLetsTheUserTryAgain() {
        OnlineHarness h;
        // FAIL: the button opens for another try, progress goes back to 0 and the rating choice
        // stays locked.
        h.SubmitReply = "SUBMIT_STATUS=FAIL";
        h.IdentifyAndWait();
        TSubmitForm* dialog = h.Dialog();
        dialog->S3_GoodRB->click();
        if (dialog->DeveloperMode())
            QSKIP("developer build: Submit only prepares");
        dialog->SubmitButton->click();
        h.FinishSubmission();
        QCOMPARE(dialog->SubmitStatusLabel->text(),
                 QStringLiteral("ERROR - Server Returned 'FAIL'-Status. Please Try Again Later."));
        QVERIFY(dialog->SubmitButton->isEnabled());
        QCOMPARE(dialog->SubmitProgressBar->value(), 0);
        QVERIFY(!dialog->S3_GoodRB->isEnabled());
    }

    void closingIsRefusedForEightSecondsWhileSending() {
        OnlineHarness h;
        // Keeps the submission unanswered, so the 8 s refusal can be stepped through.
        h.SubmitNever = true;
        h.IdentifyAndWait();
        h.Window->SubmitDisc->trigger();
        TSubmitForm* dialog = h.Dialog();
        dialog->S3_GoodRB->click();
        if (dialog->DeveloperMode())
            QSKIP("developer build: Submit only prepares");
        dialog->SubmitButton->click();
        dialog->SubmitTimer->stop(); // the test drives the 250 ms ticks
        // 31 calls of 250 ms each make 7.75 s. Progress rises by 5 per call and wraps after 100:
        // call 20 gives 100, call 21 gives 0, and call 31 gives 5*31-105 = 50.
        for (int tick = 1; tick <= 31; ++tick)
            dialog->SubmitTimerTimer();
        QCOMPARE(dialog->SubmitProgressBar->value(), 5 * 31 - 105); // 0, 5, ..., 100, 0, 5, ...
        dialog->close();
        QVERIFY(dialog->isVisible()); // 7.75 s
        // The 32nd call reaches 8 s, after which close() hides the dialog.
        dialog->SubmitTimerTimer();
        dialog->close();
        QVERIFY(!dialog->isVisible()); // 8 s
        // A late reply still reaches the hidden dialog.
        h.SubmitNever = false;
        // The transport is stepped PollTicksPerUrl times and then run to idle. The answer is
        // applied to the hidden dialog's status label.
        for (int tick = 0; tick < PollTicksPerUrl; ++tick)
            dialog->Sender().Transport().PollTimerTick();
        h.FinishSubmission();
        QCOMPARE(dialog->SubmitStatusLabel->text(), QStringLiteral("SUCCESSFUL - Server Returned 'GOOD'-Status."));
    }

    // A capped reply of short lines (1 MiB, half a million records, all with one label) is listed and
    // charted, also all on one page; the window handles events meanwhile.
    void aLongExecutionLogOfEqualLabelsIsChartedOnOnePage() {
        OnlineHarness h;
        TDebugForm* debug = h.Window->DebugForm;
        // The tab sequence that unlocks the diagnostics window and enables RefreshFromServer.
        for (int tab : {2, 0, 1, 2, 1, 0})
            debug->DebugPageControl->setCurrentIndex(tab);
        QVERIFY(debug->Unlocked());
        h.ExecLogReply.clear();
        // Two bytes per record, so a cap of 1 MiB gives 524288 one-character records.
        while (h.ExecLogReply.size() < qsizetype(MaxReplyBytes))
            h.ExecLogReply += "x\n";
        debug->RefreshFromServer->trigger();
        test::TickUntilIdle(debug->Transport());
        int ticks = 0;
        // A 0 ms timer counts event-loop turns while the log is parsed. More than one turn shows
        // the work was split into slices.
        QTimer ticker;
        connect(&ticker, &QTimer::timeout, [&] { ++ticks; });
        ticker.start(0);
        // The long timeout covers half a million records in slices.
        QTRY_VERIFY_WITH_TIMEOUT(!debug->ExecLogBusy(), 120000);
        QVERIFY(ticks > 1); // events were handled between the slices
        const int records = int(MaxReplyBytes / 2);
        QCOMPARE(int(debug->Pages().Bars().size()), records);
        // One text line per record: the newlines plus one equal the record count.
        QCOMPARE(int(debug->PHPExecLog->toPlainText().count(QLatin1Char('\n'))) + 1, records);
        // With all data on one page, the chart has one slot per record rather than one page's
        // worth.
        debug->DisplayAllDataOn1Page->trigger();
        QCOMPARE(debug->DebugPageControl->tabText(2), QStringLiteral("PHP Exec Graph [Page 1/1]"));
        QCOMPARE(debug->MyChart->SlotCount(), records);
        QCOMPARE(debug->MyChart->Labels().size(), records);
        // Drawing at the diagnostics window's chart size must still give an image at this slot
        // count.
        debug->MyChart->resize(780, 500);
        QVERIFY(!debug->MyChart->Picture().isNull());
    }

    // A claim another run holds (the same settings file, another store: another program) is a disc being
    // sent: the duplicate question comes, and Cancel posts nothing and leaves the other run's mark.
    void aClaimHeldByAnotherRunPostsNothingUnasked() {
        OnlineHarness h;
        if (!h.ReadyToSubmit())
            QSKIP("developer build: Submit only prepares");
        // A second store on the same file behaves as another run of the program.
        QtSettingsStore other(h.Folder.filePath("Tavrel.conf"));
        const std::string disc = h.Dialog()->Sender().DiscLabel;
        // The other run claims the disc first; ClaimUdi returns true since nobody held it.
        QVERIFY(h.OtherRunsList(other).ClaimUdi(disc));
        h.AnswerOk = false;
        h.Dialog()->SubmitButton->click();
        QCOMPARE(h.Questions.size(), std::size_t(1));
        QVERIFY(h.Questions[0].startsWith(QStringLiteral("You have already previously sent information")));
        // Events are pumped so that a POST wrongly queued would arrive before the check.
        test::PumpFor(50);
        QVERIFY(h.Posts().empty());
        // Cancel left the other run's claim in place.
        QVERIFY(h.OtherRunsList(other).WasUdiSubmitted(disc));
    }

    // The dialog holds the mark while it sends; a refusal (FAIL, REJECT) or no answer takes it back, so
    // the disc reads as not submitted and a later try or another run may send it; PASS keeps it.
    void aSubmissionTheServerDidNotStoreReleasesTheClaim() {
        // Each reply paired with whether the mark must survive it; only PASS keeps it.
        const struct {
            const char* Reply;
            bool Kept;
        } cases[] = {
            {"SUBMIT_STATUS=FAIL", false},
            {"SUBMIT_STATUS=REJECT", false},
            {"NO STATUS HERE", false},
            {"SUBMIT_STATUS=PASS", true},
        };
        for (const auto& c : cases) {
            // A fresh harness per case, so the previous case's mark and POST count do not carry
            // over.
            OnlineHarness h;
            h.SubmitReply = c.Reply;
            if (!h.ReadyToSubmit())
                QSKIP("developer build: Submit only prepares");
            QtSettingsStore other(h.Folder.filePath("Tavrel.conf"));
            const std::string disc = h.Dialog()->Sender().DiscLabel;
            h.Dialog()->SubmitButton->click();
            // The other store sees the claim right after the click, before any tick delivers the
            // answer.
            QVERIFY2(h.OtherRunsList(other).WasUdiSubmitted(disc), c.Reply); // claimed before the answer
            h.FinishSubmission();
            QCOMPARE(h.Posts().size(), std::size_t(1));
            QVERIFY2(h.OtherRunsList(other).WasUdiSubmitted(disc) == c.Kept, c.Reply);
            // Each case starts unclaimed, so no duplicate question is asked.
            QVERIFY2(h.Questions.empty(), c.Reply);
        }
    }

    // A server whose certificate is not trusted gives no reply at all: the dialog's text for that state
    // stays, the cause in words follows it, and the claim is released.
    void aTlsFailureShowsItsCauseAfterTheStatusText() {
        // The self-signed certificate is not trusted by the client, so the TLS handshake fails.
        test::SelfSignedCertificate certificate;
        QVERIFY(certificate.Made);
        test::LoopbackHttpServer https(certificate.ServerConfiguration());
        // Would answer PASS, but no request gets past the handshake.
        https.Respond = [](const test::HttpRequest&) { return test::ScriptedReply{200, "SUBMIT_STATUS=PASS"}; };
        // The plain harness only supplies an identified disc, the log and the settings.
        OnlineHarness h;
        h.IdentifyAndWait();
        // The record provider hands the dialog the window's identification record.
        IdentificationRecord* record = &h.Window->State().Submission->Record;
        const SubmissionDraft& draft = *h.Window->State().Submission;
        DesktopSeams seams;
        seams.AskOkCancel = [](QWidget*, const QString&, const QString&) { return true; };
        // Built directly against the TLS endpoint, with only AskOkCancel set and answering OK.
        TSubmitForm dialog(
            h.Window.get(), h.Window->State().Log, *h.Settings,
            OnlineSetup{OnlineEndpoints::AtServer(https.Base()), NetworkWebClient::Factory(), PollDriver::Caller},
            seams, [record] { return record; });
        if (dialog.DeveloperMode())
            QSKIP("developer build: Submit only prepares");
        // The labels are copied from the draft, as the window would do before showing the dialog.
        dialog.SetDriveLabels(draft.DriveLabel, draft.FirmwareLabel);
        dialog.SetDiscLabel(draft.DiscLabel);
        dialog.S3_GoodRB->click();
        dialog.SubmitButton->click();
        test::TickUntilIdle(dialog.Sender().Transport());
        const QString text = dialog.SubmitStatusLabel->text();
        // The cause is appended in parentheses after the no-response text, and the tooltip repeats
        // it.
        QVERIFY2(text.startsWith(QStringLiteral("ERROR - Server Did Not Respond. Please Try Again Later. (certificate "
                                                "not trusted: ")),
                 qPrintable(text));
        QVERIFY(text.endsWith(QLatin1Char(')')));
        QVERIFY(dialog.SubmitStatusLabel->toolTip().contains(QStringLiteral("certificate not trusted")));
        QVERIFY(https.Received.empty()); // the handshake failed: no request reached the server
        QVERIFY(dialog.SubmitButton->isEnabled());
        // With no reply, the claim is released and the disc reads as not submitted.
        QVERIFY(!dialog.Sender().Udis().WasUdiSubmitted(draft.DiscLabel));
    }

    // While sending, the disabled rating pictures are drawn as they are (the chosen one in colour), and
    // the title bar has no close button until closing is allowed again, the dialog staying open.
    void sendingKeepsTheChosenPictureAndHidesTheCloseButton() {
        OnlineHarness h;
        h.SubmitNever = true;
        h.IdentifyAndWait();
        h.Window->SubmitDisc->trigger();
        TSubmitForm* dialog = h.Dialog();
        QVERIFY(dialog->isVisible());
        dialog->S3_AverageRB->click();
        // Grabbed while enabled, as references for the chosen (colour) and unchosen (grey)
        // pictures.
        const QImage colour = dialog->S3_AverageImage->grab().toImage();
        const QImage grey = dialog->S3_BadImage->grab().toImage();
        QVERIFY(dialog->windowFlags().testFlag(Qt::WindowCloseButtonHint));
        // Sends straight through BuildPostData and SendPostData, bypassing the Submit button.
        dialog->BuildPostData();
        dialog->SendPostData();
        dialog->SubmitTimer->stop(); // the test drives the 250 ms ticks
        QVERIFY(!dialog->S3_AverageImage->isEnabled());
        QCOMPARE(dialog->S3_AverageImage->grab().toImage(), colour);
        QCOMPARE(dialog->S3_BadImage->grab().toImage(), grey);
        // The close button hint is dropped while closing is refused.
        QVERIFY(!dialog->windowFlags().testFlag(Qt::WindowCloseButtonHint));
        QVERIFY(dialog->isVisible());
        // 32 ticks of 250 ms reach 8 s; closing becomes allowed and the close hint returns.
        for (int tick = 1; tick <= 32; ++tick)
            dialog->SubmitTimerTimer();
        QVERIFY(dialog->MayClose());
        QVERIFY(dialog->windowFlags().testFlag(Qt::WindowCloseButtonHint));
        // Changing the window flags must not hide the dialog; Qt's setWindowFlags hides a visible
        // widget unless it is shown again.
        QVERIFY(dialog->isVisible());
    }

    void theDiagnosticsWindowUnlocksFetchesAndChartsTheExecutionLog() {
        OnlineHarness h;
        TDebugForm* debug = h.Window->DebugForm;
        // Three tabs; the log and graph start without context menus and Refresh stays off until
        // unlocked.
        QCOMPARE(debug->DebugPageControl->count(), 3);
        QCOMPARE(debug->DebugPageControl->tabText(1), QStringLiteral("PHP Exec Log"));
        QCOMPARE(debug->DebugPageControl->tabText(2), QStringLiteral("PHP Exec Graph [Page 0/0]"));
        QCOMPARE(debug->PHPExecLog->contextMenuPolicy(), Qt::NoContextMenu);
        QCOMPARE(debug->MyChart->contextMenuPolicy(), Qt::NoContextMenu);
        QVERIFY(!debug->RefreshFromServer->isEnabled());
        // A wrong tab in the middle restarts the sequence; the whole sequence afterwards unlocks.
        for (int tab : {2, 0, 2, 2, 0, 1, 2, 1, 0})
            debug->DebugPageControl->setCurrentIndex(tab);
        QVERIFY(!debug->Unlocked());
        for (int tab : {1, 2, 0, 1, 2, 1, 0})
            debug->DebugPageControl->setCurrentIndex(tab);
        QVERIFY(debug->Unlocked());
        QVERIFY(debug->RefreshFromServer->isEnabled());
        // Unlocking enables the log's own context menu and writes the access line.
        QCOMPARE(debug->PHPExecLog->contextMenuPolicy(), Qt::CustomContextMenu);
        QCOMPARE(debug->PHPExecLog->toPlainText().trimmed(), QStringLiteral("PHP access enabled..."));

        // 40 records: two pages; the reply's last record is the first, green bar.
        QByteArray reply;
        // Each generated line is "[dd-mm] x.php n", with day i%28+1, month i%12+1 and value i*10;
        // for example, i = 0 gives "[01-01] x.php 0".
        for (int i = 0; i < 39; ++i)
            reply += QStringLiteral("[%1-%2] x.php %3\r\n")
                         .arg(i % 28 + 1, 2, 10, QLatin1Char('0'))
                         .arg(i % 12 + 1, 2, 10, QLatin1Char('0'))
                         .arg(i * 10)
                         .toLatin1();
        reply += "[31-12] caf\xE9 777\r\n\r\nshort\r\n"; // the server's bytes are Windows-1252
        h.ExecLogReply = reply;
        debug->RefreshFromServer->trigger();
        QVERIFY(
            debug->PHPExecLog->toPlainText().contains(QStringLiteral("Initiating download of PHP_EXEC log file...")));
        test::TickUntilIdle(debug->Transport());
        QTRY_VERIFY_WITH_TIMEOUT(!debug->ExecLogBusy(), 5000);
        // 41 lines end up as bars, 31 per page, so there are two pages; the empty line is skipped.
        QCOMPARE(debug->DebugPageControl->tabText(2), QStringLiteral("PHP Exec Graph [Page 1/2]"));
        QCOMPARE(debug->PHPExecLog->toPlainText().split(QLatin1Char('\n')).value(1),
                 QStringLiteral("[31-12] caf\u00e9 777"));
        QCOMPARE(debug->PHPExecLog->toPlainText().split(QLatin1Char('\n')).value(0), QStringLiteral("short"));
        QCOMPARE(debug->MyChart->Labels().value(0), QStringLiteral("hot")); // "short": characters 2-3 and 5-6
        QCOMPARE(debug->MyChart->Values().value(0), 0.0);                   // shorter than 14 characters
        // From "[31-12] caf… 777": characters 2-3 give "31" and 5-6 give "12"; the last field
        // gives the value 777.
        QCOMPARE(debug->MyChart->Labels().value(1), QStringLiteral("3112"));
        QCOMPARE(debug->MyChart->Values().value(1), 777.0);
        QCOMPARE(debug->MyChart->Values().size(), 31);
        debug->MyChart->resize(780, 500); // the size of the chart in the diagnostics window
        QCOMPARE(debug->MyChart->MarkTexts().value(0), QStringLiteral("0")); // a zero-value bar has its mark
        // Kept to compare with the second page's bar geometry.
        const QRectF firstPageBar = debug->MyChart->BarRect(1);
        QCOMPARE(debug->MyChart->BarColour(0), QColor(Qt::green));
        QCOMPARE(debug->MyChart->BarColour(1), QColor(Qt::red));
        // On the first page, PreviousPage stays on page 1.
        debug->PreviousPage->trigger();
        QCOMPARE(debug->Pages().Page(), 1);
        debug->NextPage->trigger();
        QCOMPARE(debug->DebugPageControl->tabText(2), QStringLiteral("PHP Exec Graph [Page 2/2]"));
        QCOMPARE(debug->MyChart->Values().size(), 10);
        QCOMPARE(debug->MyChart->SlotCount(), 31); // the last page keeps the scale of a full page
        QCOMPARE(debug->MyChart->BarRect(1).width(), firstPageBar.width());
        QCOMPARE(debug->MyChart->BarRect(1).left(), firstPageBar.left());
        // On the last page, NextPage stays on 2/2.
        debug->NextPage->trigger();
        QCOMPARE(debug->DebugPageControl->tabText(2), QStringLiteral("PHP Exec Graph [Page 2/2]"));
        // All on one page shows every bar: 31 + 10 = 41 values.
        debug->DisplayAllDataOn1Page->trigger();
        QCOMPARE(debug->DebugPageControl->tabText(2), QStringLiteral("PHP Exec Graph [Page 1/1]"));
        QCOMPARE(debug->MyChart->Values().size(), 41);
        // Triggering again restores paging, giving two pages.
        debug->DisplayAllDataOn1Page->trigger();
        QCOMPARE(debug->Pages().PageCount(), 2);
        // Turning value labels off also removes the bar marks.
        debug->DisplayLabels->trigger();
        QVERIFY(!debug->MyChart->ValueLabelsVisible());
        QVERIFY(debug->MyChart->MarkTexts().isEmpty());
        // CopyGraph passes the chart through the clipboard seam, at the chart's current size.
        debug->CopyGraph->trigger();
        QVERIFY(!h.ClipboardImage.isNull());
        QCOMPARE(h.ClipboardImage.size(), debug->MyChart->size());
    }
};

// QTEST_MAIN provides main() with an application object. The .moc include is needed because the
// Q_OBJECT class is declared in this .cpp.
QTEST_MAIN(TestOnlineWindow)
#include "OnlineWindowTest.moc"
