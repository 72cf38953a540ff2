// SPDX-License-Identifier: GPL-3.0-or-later
// The submission dialog's components and layout, its rating controls, close lock and progress.
#include "app/gui/dialogs/TSubmitForm.h"

#include "app/gui/dialogs/RemarkValidator.h"
#include "app/gui/widgets/NamedBitmaps.h"
#include "config/BuildConfig.h"
#include "text/OutsideText.h"
#include "text/Windows1252.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

namespace tavrel {

namespace {

constexpr int ClientWidth = 649;
constexpr int ClientHeight = 505;
constexpr QRect Step1Box{8, 8, 633, 81};
constexpr QRect Step2Box{8, 97, 633, 73};
constexpr QRect Step3Box{8, 178, 633, 97};
constexpr QRect Step4Box{8, 283, 633, 94};
constexpr int RatingLeft[] = {56, 206, 356, 506}; // good, average, bad, none
constexpr const char* RatingNames[] = {"GOOD", "AVERAGE", "BAD", "NO"};

QString SiteName() {
    return QStringLiteral(TAVREL_DATABASE_SITE_NAME);
}

QString FromRecordText(const std::string& bytes) {
    return QString::fromStdString(DisplayText(bytes));
}

QGroupBox* Group(QWidget* parent, const char* name, const QString& caption, QRect box) {
    auto* group = new QGroupBox(caption, parent);
    group->setObjectName(QString::fromLatin1(name));
    group->setGeometry(box);
    QFont font(QStringLiteral("Tahoma"));
    font.setPixelSize(13);
    group->setFont(font);
    group->setAttribute(Qt::WA_OpaquePaintEvent, false);
    return group;
}

QLabel* Label(QWidget* parent, const char* name, const QString& text) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setTextFormat(Qt::PlainText);
    return label;
}

QPlainTextEdit* Memo(QWidget* parent, const char* name) {
    auto* memo = new QPlainTextEdit(parent);
    memo->setObjectName(QString::fromLatin1(name));
    memo->setFont(QFont(QStringLiteral("Courier New"), 8));
    memo->setLineWrapMode(QPlainTextEdit::NoWrap);
    memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    return memo;
}

// A rating picture: a disabled one (while sending) still shows the picture it holds, colour or grey, as
// the chosen rating must stay visible; QLabel would draw it greyed.
class RatingImage final : public QLabel {
public:
    using QLabel::QLabel;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.drawPixmap(0, 0, pixmap());
    }
};

QString RatingPicture(int rating, bool colour) {
    return QStringLiteral("ID_%1_RATING_%2").arg(QLatin1String(RatingNames[rating]), colour ? "COLOUR" : "GREY");
}

} // namespace

TSubmitForm::TSubmitForm(QWidget* owner, LogOutput& log, SettingsAccess& settings, const OnlineSetup& online,
                         DesktopSeams seams, std::function<IdentificationRecord*()> record)
    : QDialog(owner, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                         Qt::WindowCloseButtonHint),
      log_(log), seams_(std::move(seams)), record_(std::move(record)) {
    setObjectName(QStringLiteral("SubmitForm"));
    setModal(true);
    setWindowTitle(QStringLiteral("Submit Disc Information To %1 Media Forum").arg(SiteName()));
    setFont(QFont(QStringLiteral("MS Sans Serif"), 8));
    sender_ = std::make_unique<SubmissionSender>(log_, settings, online.Endpoints.SubmitScript, online.MakeClient,
                                                 online.Driver);
    BuildComponents();
    FormCreate();
}

TSubmitForm::~TSubmitForm() {
    // A post still without its answer is taken as not stored, as a command-line run that gives up waiting.
    if (claimed_)
        sender_->Udis().ReleaseUdi(sender_->DiscLabel);
    // The transport goes first: a retrieval under way ends without its callback.
    sender_.reset();
}

void TSubmitForm::BuildComponents() {
    setFixedSize(ClientWidth, ClientHeight);
    BuildStep1();
    BuildStep2();
    BuildStep3();
    BuildStep4();
    BuildDeveloperPart();
    SubmitTimer = new QTimer(this);
    SubmitTimer->setObjectName(QStringLiteral("SubmitTimer"));
    SubmitTimer->setInterval(SubmitTimerIntervalMs);
    connect(SubmitTimer, &QTimer::timeout, this, &TSubmitForm::SubmitTimerTimer);
}

void TSubmitForm::BuildStep1() {
    GroupBox1 = Group(this, "GroupBox1", QStringLiteral(" Step 1 : Details About Following Items Will Be Submitted "),
                      Step1Box);
    DiscImage = Label(GroupBox1, "DiscImage", QString());
    DiscImage->setPixmap(NamedBitmap("ID_SUBMIT_DISC"));
    DiscImage->move(16, 22);
    DiscLabel = Label(GroupBox1, "DiscLabel", QStringLiteral("[UNIQUE DISC IDENTIFIER]"));
    DriveImage = Label(GroupBox1, "DriveImage", QString());
    DriveImage->setPixmap(NamedBitmap("ID_SUBMIT_DRIVE"));
    DriveImage->move(316, 22);
    DriveLabel = Label(GroupBox1, "DriveLabel", QStringLiteral("[DRIVE VENDOR AND PRODUCT ID]"));
    FirmwareLabel = Label(GroupBox1, "FirmwareLabel", QString());
    FirmwareLabel->setVisible(false);
    FirmwareLabel->setEnabled(false);
}

void TSubmitForm::BuildStep2() {
    GroupBox2 = Group(this, "GroupBox2",
                      QStringLiteral(" Step 2 : Optionally Enter Any Additional Information You Would Like To Share "),
                      Step2Box);
    RemarksEdit1 = new QLineEdit(GroupBox2);
    RemarksEdit1->setObjectName(QStringLiteral("RemarksEdit1"));
    RemarksEdit1->setGeometry(16, 20, 601, 21);
    RemarksEdit2 = new QLineEdit(GroupBox2);
    RemarksEdit2->setObjectName(QStringLiteral("RemarksEdit2"));
    RemarksEdit2->setGeometry(16, 45, 601, 21);
    for (QLineEdit* edit : {RemarksEdit1, RemarksEdit2}) {
        edit->setMaxLength(int(MaxRemarkCharacters));
        edit->setValidator(new RemarkValidator(edit));
        edit->setFont(QFont(QStringLiteral("MS Sans Serif"), 8));
    }
}

void TSubmitForm::BuildStep3() {
    GroupBox3 =
        Group(this, "GroupBox3",
              QStringLiteral(" Step 3 : Select Disc Rating Based On Your Experience With This Disc And This Writer "),
              Step3Box);
    const char* imageNames[] = {"S3_GoodImage", "S3_AverageImage", "S3_BadImage", "S3_NoRatingImage"};
    const char* buttonNames[] = {"S3_GoodRB", "S3_AverageRB", "S3_BadRB", "S3_NoRB"};
    const char* captions[] = {"Good Rating", "Average Rating", "Bad Rating", "No Rating"};
    QLabel** images[] = {&S3_GoodImage, &S3_AverageImage, &S3_BadImage, &S3_NoRatingImage};
    QRadioButton** buttons[] = {&S3_GoodRB, &S3_AverageRB, &S3_BadRB, &S3_NoRB};
    for (int i = 0; i < 4; ++i) {
        QLabel* image = new RatingImage(GroupBox3);
        image->setObjectName(QString::fromLatin1(imageNames[i]));
        image->setGeometry(RatingLeft[i] + 20, 22, 32, 32);
        image->setAttribute(Qt::WA_TranslucentBackground);
        image->setCursor(Qt::PointingHandCursor);
        image->installEventFilter(this);
        auto* button = new QRadioButton(QString::fromLatin1(captions[i]), GroupBox3);
        button->setObjectName(QString::fromLatin1(buttonNames[i]));
        button->setGeometry(RatingLeft[i], 62, 110, 21);
        button->setAutoExclusive(false); // SelectRating decides which one is checked, possibly none
        const bool rating[4] = {i == 0, i == 1, i == 2, i == 3};
        connect(button, &QRadioButton::clicked, this,
                [this, rating] { SelectRating(rating[0], rating[1], rating[2], rating[3]); });
        *images[i] = image;
        *buttons[i] = button;
    }
}

void TSubmitForm::BuildStep4() {
    GroupBox4 = Group(
        this, "GroupBox4",
        QStringLiteral(" Step 4 : Submit This Information Via The Internet To The %1 Media Forum ").arg(SiteName()),
        Step4Box);
    StaticStatusLabel = Label(GroupBox4, "StaticStatusLabel", QStringLiteral("Status : "));
    QFont bold = StaticStatusLabel->font();
    bold.setBold(true);
    StaticStatusLabel->setFont(bold);
    StaticStatusLabel->move(16, 24);
    StaticStatusLabel->adjustSize();
    SubmitStatusLabel = Label(GroupBox4, "SubmitStatusLabel", QString());
    SubmitStatusLabel->setGeometry(0, 24, 540, StaticStatusLabel->height());
    SubmitButton = new QPushButton(QStringLiteral("Submit"), GroupBox4);
    SubmitButton->setObjectName(QStringLiteral("SubmitButton"));
    SubmitButton->setGeometry(16, 48, 100, 33);
    SubmitButton->setFont(bold);
    SubmitButton->setIcon(TwoGlyphIcon("ID_BUTTON_SUBMIT"));
    connect(SubmitButton, &QPushButton::clicked, this, &TSubmitForm::SubmitButtonClick);
    SubmitProgressBar = new QProgressBar(GroupBox4);
    SubmitProgressBar->setObjectName(QStringLiteral("SubmitProgressBar"));
    SubmitProgressBar->setGeometry(128, 56, 489, 17);
    SubmitProgressBar->setRange(0, 100);
    SubmitProgressBar->setTextVisible(false);
}

void TSubmitForm::BuildDeveloperPart() {
    const int top = Step4Box.bottom() + 9;
    SubmitDataMemo = Memo(this, "SubmitDataMemo");
    SubmitDataMemo->setGeometry(8, top, 282, ClientHeight - top - 8);
    ServerMemo = Memo(this, "ServerMemo");
    ServerMemo->setGeometry(298, top, 282, ClientHeight - top - 8);
    BuildButton = new QPushButton(QStringLiteral("Build"), this);
    BuildButton->setObjectName(QStringLiteral("BuildButton"));
    BuildButton->setGeometry(588, top, 53, 25);
    SubmitPlusButton = new QPushButton(QStringLiteral("Submit+"), this);
    SubmitPlusButton->setObjectName(QStringLiteral("SubmitPlusButton"));
    SubmitPlusButton->setGeometry(588, top + 31, 53, 25);
    // The build setting decides the mode, as the form's design would.
    SubmitPlusButton->setEnabled(TAVREL_SUBMIT_DEVELOPER_MODE != 0);
    connect(BuildButton, &QPushButton::clicked, this, &TSubmitForm::BuildButtonClick);
    connect(SubmitPlusButton, &QPushButton::clicked, this, &TSubmitForm::SubmitPlusButtonClick);
}

void TSubmitForm::FormCreate() {
    ConnectSender();
    mayClose_ = true;
    for (QLabel* image : {DiscImage, DriveImage, S3_GoodImage, S3_AverageImage, S3_BadImage, S3_NoRatingImage})
        if (!image->pixmap().isNull())
            image->resize(image->pixmap().size());
    SubmitStatusLabel->move(StaticStatusLabel->x() + StaticStatusLabel->width() + 5, StaticStatusLabel->y());
    DiscLabel->move(DiscImage->x() + DiscImage->width() + 10, DiscImage->y() + 8);
    DriveLabel->move(DriveImage->x() + DriveImage->width() + 10, DriveImage->y() + 8);
    DiscLabel->resize(300 - DiscLabel->x(), 16);
    DriveLabel->resize(Step1Box.width() - 8 - DriveLabel->x(), 16);
    developerMode_ = SubmitPlusButton->isEnabled();
    if (!developerMode_) {
        SubmitPlusButton->setVisible(false);
        for (QWidget* hidden : {static_cast<QWidget*>(BuildButton), static_cast<QWidget*>(SubmitDataMemo),
                                static_cast<QWidget*>(ServerMemo)}) {
            hidden->setEnabled(false);
            hidden->setVisible(false);
        }
        setFixedSize(ClientWidth, Step4Box.bottom() + 1 + 10);
    }
    // Qt paints every widget double-buffered, so the form, the group boxes and the button need nothing more.
    for (QLabel* image : {S3_GoodImage, S3_AverageImage, S3_BadImage, S3_NoRatingImage})
        image->setProperty("tag", 1); // the first SelectRating then loads every grey picture
}

void TSubmitForm::ConnectSender() {
    sender_->ServerLineAdded = [this](const std::string& line) { ServerMemo->appendPlainText(FromRecordText(line)); };
    sender_->ServerLogCleared = [this] { ServerMemo->clear(); };
    sender_->SendingStarted = [this] {
        SubmitStatusLabel->setText(QString::fromLatin1(SubmitStatusText(SubmitOutcome::Sending)));
        SubmitButton->setEnabled(false);
        EnableStepControls(false);
        SubmitTimerTag = 0;
        SubmitTimer->start();
        SetCloseAllowed(false);
    };
    sender_->ReplyProcessed = [this](SubmitOutcome outcome) { ReplyProcessed(outcome); };
}

void TSubmitForm::SetDiscLabel(const std::string& text) {
    sender_->DiscLabel = text;
    DiscLabel->setText(FromRecordText(text));
}

void TSubmitForm::SetDriveLabels(const std::string& drive, const std::string& firmware) {
    sender_->DriveLabel = drive;
    sender_->FirmwareLabel = firmware;
    DriveLabel->setText(FromRecordText(drive));
    FirmwareLabel->setText(FromRecordText(firmware));
}

int TSubmitForm::ImageTag(const QLabel* image) {
    return image->property("tag").toInt();
}

UserRating TSubmitForm::Rating() const {
    if (S3_GoodRB->isChecked())
        return UserRating::Good;
    if (S3_AverageRB->isChecked())
        return UserRating::Average;
    if (S3_BadRB->isChecked())
        return UserRating::Bad;
    if (S3_NoRB->isChecked())
        return UserRating::NoRating;
    return UserRating::Unset;
}

void TSubmitForm::SelectRating(bool good, bool average, bool bad, bool none) {
    if (ratingUpdateBusy_)
        return;
    ratingUpdateBusy_ = true;
    const bool selected[] = {good, average, bad, none};
    QLabel* images[] = {S3_GoodImage, S3_AverageImage, S3_BadImage, S3_NoRatingImage};
    QRadioButton* buttons[] = {S3_GoodRB, S3_AverageRB, S3_BadRB, S3_NoRB};
    for (int i = 0; i < 4; ++i) {
        const int tag = selected[i] ? 1 : 0;
        if (ImageTag(images[i]) != tag) {
            images[i]->setPixmap(NamedBitmap(RatingPicture(i, selected[i]).toLatin1().constData()));
            ++picturesLoaded_;
        }
        buttons[i]->setChecked(selected[i]);
        images[i]->setProperty("tag", tag);
    }
    if (good || average || bad || none) {
        SubmitStatusLabel->setText(QStringLiteral("Waiting For User To Click 'Submit'-Button"));
        SubmitButton->setEnabled(true);
    } else {
        SubmitButton->setEnabled(false);
    }
    ratingUpdateBusy_ = false;
}

void TSubmitForm::EnableStepControls(bool on) {
    for (QWidget* control :
         std::initializer_list<QWidget*>{S3_GoodRB, S3_AverageRB, S3_BadRB, S3_NoRB, S3_GoodImage, S3_AverageImage,
                                         S3_BadImage, S3_NoRatingImage, RemarksEdit1, RemarksEdit2})
        control->setEnabled(on);
    QCoreApplication::processEvents();
}

// While closing is refused the title bar offers no close button (the window manager has no greyed one);
// it comes back when closing is allowed.
void TSubmitForm::SetCloseAllowed(bool on) {
    mayClose_ = on;
    if (windowFlags().testFlag(Qt::WindowCloseButtonHint) != on) {
        const bool visible = isVisible();
        const QPoint position = pos();
        setWindowFlag(Qt::WindowCloseButtonHint, on);
        if (visible && !isVisible()) {
            move(position);
            show();
        }
    }
    QCoreApplication::processEvents();
}

void TSubmitForm::SubmitTimerTimer() {
    const int next = SubmitProgressBar->value() + 5;
    SubmitProgressBar->setValue(next > 100 ? 0 : next);
    ++SubmitTimerTag;
    if (SubmitTimerTag * SubmitTimer->interval() > SubmitCloseAfterMs)
        SetCloseAllowed(true);
}

std::string TSubmitForm::RemarkBytes(const QLineEdit* edit) const {
    // The validator has let only Windows-1252 characters in; anything else would be dropped whole.
    return Utf8ToWindows1252(edit->text().toStdString()).value_or(std::string());
}

void TSubmitForm::SubmitButtonClick() {
    IdentificationRecord* record = record_ ? record_() : nullptr;
    if (!sender_->ExtrasAppended() && record) {
        sender_->AppendExtras(*record, RemarkBytes(RemarksEdit1), RemarkBytes(RemarksEdit2), Rating());
        ShowRecord();
    }
    // The disc is marked as submitted before it is sent, the test and the mark one step under the settings'
    // lock: of this window and command-line runs sharing the settings, one sends it unasked. A mark that is
    // there already (sent before, or being sent by another run) asks first. Developer mode sends later, from
    // Submit+, and only asks here.
    const bool developer = SubmitPlusButton->isEnabled();
    SubmittedUdis udis = sender_->Udis();
    const bool claimed = developer ? !udis.WasUdiSubmitted(sender_->DiscLabel) : udis.ClaimUdi(sender_->DiscLabel);
    if (!claimed) {
        const bool ok = seams_.AskOkCancel &&
                        seams_.AskOkCancel(this, QStringLiteral("Duplicate Submission Warning"),
                                           QStringLiteral("You have already previously sent information regarding "
                                                          "this disc and this drive.\n\nAre you sure you want to send "
                                                          "a new set of data ?"));
        if (!ok)
            return;
    }
    if (developer)
        return; // Build and Submit+ do the rest
    claimed_ = claimed;
    BuildPostData();
    SendPostData();
}

void TSubmitForm::BuildPostData() {
    IdentificationRecord* record = record_ ? record_() : nullptr;
    sender_->BuildPostData(record ? record->Lines() : std::vector<std::string>{});
}

void TSubmitForm::SendPostData() {
    sender_->SendPostData();
}

void TSubmitForm::ReplyProcessed(SubmitOutcome outcome) {
    // The server did not store the disc: this dialog's mark is taken back, so it reads as not submitted.
    if (claimed_ && outcome != SubmitOutcome::Pass)
        sender_->Udis().ReleaseUdi(sender_->DiscLabel);
    claimed_ = false;
    SubmitTimer->stop();
    SubmitProgressBar->setValue(100);
    const bool retry = outcome == SubmitOutcome::Fail || outcome == SubmitOutcome::NoAnswer;
    if (retry)
        SubmitButton->setEnabled(true);
    if (outcome != SubmitOutcome::Pass)
        SubmitProgressBar->setValue(0);
    QString status = QString::fromLatin1(SubmitStatusText(outcome));
    // No reply at all (refused, no answer in time, a certificate not trusted): the cause follows the text.
    const WebClient* client = sender_->Transport().Browser();
    const std::string failure = client && outcome == SubmitOutcome::NoAnswer ? client->FailureText() : std::string();
    if (!failure.empty())
        status += QStringLiteral(" (%1)").arg(QString::fromStdString(SafeUtf8Text(failure)));
    SubmitStatusLabel->setText(status);
    // The whole text as the tooltip, for a cause longer than the label: escaped inside a rich-text paragraph
    // (a plain tooltip that looks like markup would be rendered as markup).
    SubmitStatusLabel->setToolTip(failure.empty() ? QString()
                                                  : QStringLiteral("<p style='white-space:pre'>") +
                                                        status.toHtmlEscaped() + QStringLiteral("</p>"));
    SetCloseAllowed(true);
}

void TSubmitForm::ShowRecord() {
    IdentificationRecord* record = record_ ? record_() : nullptr;
    QStringList lines;
    if (record)
        for (const std::string& line : record->Lines())
            lines << FromRecordText(line);
    SubmitDataMemo->setPlainText(lines.join(QLatin1Char('\n')));
}

void TSubmitForm::closeEvent(QCloseEvent* event) {
    if (!mayClose_) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void TSubmitForm::reject() {
    if (mayClose_)
        QDialog::reject();
}

void TSubmitForm::showEvent(QShowEvent* event) {
    ShowRecord();
    QDialog::showEvent(event);
}

bool TSubmitForm::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonRelease && static_cast<QWidget*>(watched)->isEnabled()) {
        if (watched == S3_GoodImage)
            SelectRating(true, false, false, false);
        else if (watched == S3_AverageImage)
            SelectRating(false, true, false, false);
        else if (watched == S3_BadImage)
            SelectRating(false, false, true, false);
        else if (watched == S3_NoRatingImage)
            SelectRating(false, false, false, true);
        else
            return QDialog::eventFilter(watched, event);
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace tavrel
