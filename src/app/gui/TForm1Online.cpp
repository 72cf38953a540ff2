// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's online services: the version check "T+V_0", the submission dialog of the current
// identification and the commands that lead to the media database.
#include "app/gui/TForm1.h"

#include "app/gui/dialogs/TSubmitForm.h"
#include "config/BuildConfig.h"
#include "online/VersionCheck.h"
#include "protocol/FormEncoding.h"

#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

namespace tavrel {

void TForm1::BuildOnlineMenuItems(QMenu* online) {
    online->addSeparator()->setObjectName(QStringLiteral("N6"));
    SubmitDisc = online->addAction(
        QStringLiteral("&Submit Disc Information To %1 Media Forum...").arg(QStringLiteral(TAVREL_DATABASE_SITE_NAME)));
    SubmitDisc->setObjectName(QStringLiteral("SubmitDisc"));
    SubmitDisc->setEnabled(false); // once an identification has completed
    LookUpdisc = online->addAction(
        QStringLiteral("&Look Up Disc In %1 Media Database").arg(QStringLiteral(TAVREL_DATABASE_SITE_NAME)));
    LookUpdisc->setObjectName(QStringLiteral("LookUpdisc"));
    VelmoraMediaForum =
        online->addAction(QStringLiteral("%1 Media &Forum").arg(QStringLiteral(TAVREL_DATABASE_SITE_NAME)));
    VelmoraMediaForum->setObjectName(QStringLiteral("VelmoraMediaForum"));
    connect(SubmitDisc, &QAction::triggered, this, &TForm1::SubmitDiscClick);
    connect(LookUpdisc, &QAction::triggered, this, &TForm1::LookUpdiscClick);
    connect(VelmoraMediaForum, &QAction::triggered, this, &TForm1::VelmoraMediaForumClick);
}

void TForm1::CreateOnlineServices() {
    versionCheck_ =
        std::make_unique<VersionCheck>(state_.Log, settings_, online_.Endpoints,
                                       VersionFacts{state_.VersionString, TAVREL_VERSION_CODE, state_.HomePageAddress},
                                       online_.MakeClient, online_.Driver);
    VersionCheck& check = *versionCheck_;
    check.InstallationId = [this] { return state_.InstallationID; };
    check.IdentifyCounter = [this] { return state_.IdentifyCounter; };
    check.ButtonImage = [this] { return state_.Options.CycleButtonImage ? 0 : activeButtonImage_; };
    check.ShowWindowNow = [this] {
        show();
        // A notice over the window while the start-up steps hold its painting: the window paints first.
        if (!updatesEnabled()) {
            setUpdatesEnabled(true);
            repaint();
        }
    };
    check.ShowAutomaticCheck = [this](bool on) {
        state_.Options.CheckForUpdate = on;
        RenderOptions();
    };
    check.ShowFirstRunNotice = [this] {
        if (seams_.ShowMessage)
            seams_.ShowMessage(this, QString::fromLatin1(FirstRunNoticeCaption),
                               QString::fromLatin1(FirstRunNoticeText));
    };
    check.ShowStatusTab = [this] { ShowStatusTab(); };
}

void TForm1::CloseOnlineServices() {
    versionCheck_.reset();
    delete SubmitForm;
    SubmitForm = nullptr;
}

void TForm1::StartupVersionCheck() {
    versionCheck_->StartupVersionCheck();
}

void TForm1::CheckForUpdateNowClick() {
    versionCheck_->CheckForUpdateNowClick();
}

// Every reset starts a new record: its dialog is made anew; otherwise the labels follow the record's.
void TForm1::FollowSubmission() {
    const SubmissionDraft* draft = state_.Submission.get();
    if (!draft)
        return;
    if (submitStale_ || !SubmitForm) {
        submitStale_ = false;
        if (SubmitForm) {
            SubmitForm->hide();
            SubmitForm->deleteLater(); // it may be inside one of its own handlers
        }
        SubmitForm = new TSubmitForm(this, state_.Log, settings_, online_, seams_, [this]() -> IdentificationRecord* {
            return state_.Submission ? &state_.Submission->Record : nullptr;
        });
        SubmitForm->SetDriveLabels(draft->DriveLabel, draft->FirmwareLabel);
        SubmitForm->RemarksEdit1->clear();
        SubmitForm->RemarksEdit2->clear();
        SubmitForm->SubmitStatusLabel->setText(QStringLiteral("Waiting For User To Complete Step 3"));
        SubmitForm->SubmitTimer->stop();
        SubmitForm->SubmitProgressBar->setValue(0);
        SubmitForm->SelectRating(false, false, false, false);
        SubmitForm->EnableStepControls(true);
        SubmitForm->SubmitButton->setEnabled(false);
        if (submitStale_)
            return; // a reset ran while the dialog painted; the next notification follows it
    }
    SubmitForm->SetDriveLabels(draft->DriveLabel, draft->FirmwareLabel);
    SubmitForm->SetDiscLabel(draft->DiscLabel);
    UpdateOnlineCommands();
}

// Submit is offered once an identification has filled the current record: its disc label is set then,
// and every reset (a failed run included) starts a record without one.
void TForm1::UpdateOnlineCommands() {
    if (SubmitDisc)
        SubmitDisc->setEnabled(SubmitForm && state_.Submission && state_.Submission->DiscLabel != NotAvailable);
}

void TForm1::SubmitDiscClick() {
    if (!SubmitForm)
        return;
    // Modal to the main window without a nested event loop: the transport's ticks keep running.
    SubmitForm->open();
}

void TForm1::VelmoraMediaForumClick() {
    if (online_.Endpoints.DatabasePage.empty()) {
        seams_.ShowMessage(this, QStringLiteral("Not Yet Fully Implemented"),
                           QStringLiteral("Still Waiting For Final URL/Script"));
        return;
    }
    seams_.OpenUrl(QUrl(QString::fromStdString(online_.Endpoints.DatabasePage)));
}

void TForm1::LookUpdiscClick() {
    if (online_.Endpoints.DatabasePage.empty()) {
        seams_.ShowMessage(this, QStringLiteral("Not Yet Fully Implemented"),
                           QStringLiteral("Still Waiting For Final URL/Script"));
        return;
    }
    const std::string label = state_.Submission ? state_.Submission->DiscLabel : std::string();
    const std::string identifier = label.size() >= 2 ? label.substr(1, label.size() - 2) : std::string();
    const std::string address = online_.Endpoints.DatabasePage + "?" + protocol::UrlEncodePair("UDI=" + identifier);
    seams_.OpenUrl(QUrl::fromEncoded(QByteArray::fromStdString(address), QUrl::StrictMode));
}

} // namespace tavrel
