// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The submission dialog: what will be sent, two remarks, a rating, and the Submit button with its status
// and progress. One dialog belongs to one identification; every reset of the results makes a new one.
#include "app/gui/widgets/Seams.h"
#include "decode/IdentificationRecord.h"
#include "online/OnlineSetup.h"
#include "online/SubmissionSender.h"

#include <QDialog>
#include <functional>
#include <memory>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QTimer;

namespace tavrel {

constexpr int SubmitTimerIntervalMs = 250;
constexpr int SubmitCloseAfterMs = 7999; // closing is allowed again once Tag x interval exceeds this

class TSubmitForm final : public QDialog {
    Q_OBJECT
public:
    // `record` gives the current identification record when it is needed (it belongs to the main window).
    TSubmitForm(QWidget* owner, LogOutput& log, SettingsAccess& settings, const OnlineSetup& online, DesktopSeams seams,
                std::function<IdentificationRecord*()> record);
    ~TSubmitForm() override;

    // Components, by their names.
    QGroupBox* GroupBox1 = nullptr;
    QLabel* DiscImage = nullptr;
    QLabel* DiscLabel = nullptr;
    QLabel* DriveImage = nullptr;
    QLabel* DriveLabel = nullptr;
    QLabel* FirmwareLabel = nullptr;
    QGroupBox* GroupBox2 = nullptr;
    QLineEdit* RemarksEdit1 = nullptr;
    QLineEdit* RemarksEdit2 = nullptr;
    QGroupBox* GroupBox3 = nullptr;
    QLabel* S3_GoodImage = nullptr;
    QLabel* S3_AverageImage = nullptr;
    QLabel* S3_BadImage = nullptr;
    QLabel* S3_NoRatingImage = nullptr;
    QRadioButton* S3_GoodRB = nullptr;
    QRadioButton* S3_AverageRB = nullptr;
    QRadioButton* S3_BadRB = nullptr;
    QRadioButton* S3_NoRB = nullptr;
    QGroupBox* GroupBox4 = nullptr;
    QLabel* StaticStatusLabel = nullptr;
    QLabel* SubmitStatusLabel = nullptr;
    QPushButton* SubmitButton = nullptr;
    QProgressBar* SubmitProgressBar = nullptr;
    QPlainTextEdit* SubmitDataMemo = nullptr;
    QPlainTextEdit* ServerMemo = nullptr;
    QPushButton* BuildButton = nullptr;
    QPushButton* SubmitPlusButton = nullptr;
    QTimer* SubmitTimer = nullptr;
    int SubmitTimerTag = 0;

    // The labels as ResetResults fills them (Windows-1252 bytes); shown as text, never as markup.
    void SetDiscLabel(const std::string& text);
    void SetDriveLabels(const std::string& drive, const std::string& firmware);

    void SelectRating(bool good, bool average, bool bad, bool none);
    void EnableStepControls(bool on);
    void SetCloseAllowed(bool on);
    void SubmitTimerTimer();
    void SubmitButtonClick();
    void BuildPostData();
    void SendPostData();
    void BuildButtonClick() { BuildPostData(); }
    void SubmitPlusButtonClick() { SendPostData(); }
    bool ProcessSubmitReply(const std::vector<std::string>& lines, int urlIndex) {
        return sender_->ProcessSubmitReply(lines, urlIndex);
    }

    bool MayClose() const { return mayClose_; }
    bool DeveloperMode() const { return developerMode_; }
    UserRating Rating() const;
    // A rating image's Tag: 1 while it shows its colour picture, 0 for the grey one.
    static int ImageTag(const QLabel* image);
    // The remark as Windows-1252 bytes (the edits accept only characters that code page carries).
    std::string RemarkBytes(const QLineEdit* edit) const;
    SubmissionSender& Sender() { return *sender_; }
    // How many rating pictures have been loaded so far (each load is one picture change).
    int PicturesLoaded() const { return picturesLoaded_; }

    // Escape closes like the window's Close command: not while closing is refused.
    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildComponents();
    void BuildStep1();
    void BuildStep2();
    void BuildStep3();
    void BuildStep4();
    void BuildDeveloperPart();
    void FormCreate();
    void ConnectSender();
    void ReplyProcessed(SubmitOutcome outcome);
    void ShowRecord();

    LogOutput& log_;
    DesktopSeams seams_;
    std::function<IdentificationRecord*()> record_;
    std::unique_ptr<SubmissionSender> sender_;
    bool ratingUpdateBusy_ = false;
    bool mayClose_ = true;
    bool claimed_ = false; // this dialog marked the disc as submitted for the post under way
    bool developerMode_ = false;
    int picturesLoaded_ = 0;
};

} // namespace tavrel
