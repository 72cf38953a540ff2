// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's menus, option items, button pictures and link commands.
#include "app/gui/TForm1.h"

#include "app/core/UserCommands.h"
#include "app/gui/widgets/NamedBitmaps.h"
#include "config/BuildConfig.h"
#include "settings/LoadSettings.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QMenuBar>
#include <QToolButton>

namespace tavrel {

namespace {

constexpr const char* ImageIndex = "imageIndex"; // the option's picture in MyIconImageList

QAction* AddItem(QMenu* menu, const char* name, const QString& caption) {
    QAction* item = menu->addAction(caption);
    item->setObjectName(QString::fromLatin1(name));
    return item;
}

QMenu* AddMenu(QWidget* parent, const char* name, const QString& caption) {
    auto* menu = new QMenu(caption, parent);
    menu->setObjectName(QString::fromLatin1(name));
    return menu;
}

const QString SiteCaption =
    QStringLiteral("Attach Data Formatted For %1/DVDmedia").arg(QStringLiteral(TAVREL_MEDIA_SITE_HOST));

} // namespace

bool TForm1::IsOptionOn(const QAction* item) {
    return item->property(ImageIndex).toInt() != 0;
}

void TForm1::SetOption(QAction* item, bool on) {
    item->setProperty(ImageIndex, on ? 1 : 0);
    item->setIcon(QIcon(NamedBitmap(on ? "ID_OPTION_ON" : "ID_OPTION_OFF")));
}

std::vector<TForm1::OptionItem> TForm1::OptionItems() const {
    return {
        {AttachMediaBlockToClipboardCopy, StoredOption::AttachMediaBlock},
        {AttachDeviceCapabilitiesToClipboardCopy, StoredOption::AttachDriveCapabilities},
        {DiscardHeader, StoredOption::DiscardHeader},
        {ReduceTransferLength, StoredOption::ReduceTransferLength},
        {AutomaticallyCheckForUpdateOnStartup, StoredOption::CheckForUpdate},
        {CycleButtonImageOnStartUp, StoredOption::CycleButtonImage},
    };
}

// The option items show the options state; they hold no state of their own.
void TForm1::RenderOptions() {
    for (const OptionItem& option : OptionItems())
        SetOption(option.Item, state_.Options.*StoredOptionOf(option.Option).Member);
    SetOption(AttachDunmereFormat, state_.Options.AttachDunmereFormat);
    QAction* pictures[] = {ButtonImage1, ButtonImage2, ButtonImage3};
    for (int i = 0; i < 3; ++i)
        SetOption(pictures[i], activeButtonImage_ == i + 1);
}

void TForm1::ConnectOptionItems() {
    for (const OptionItem& option : OptionItems())
        connect(option.Item, &QAction::triggered, this, [this, id = option.Option] {
            ToggleStoredOption(state_, settings_, *run_, id);
            RenderOptions();
        });
    connect(AttachDunmereFormat, &QAction::triggered, this, [this] {
        state_.Options.AttachDunmereFormat = !state_.Options.AttachDunmereFormat;
        RenderOptions();
    });
}

void TForm1::BuildMenus() {
    QMenuBar* bar = menuBar();
    bar->setObjectName(QStringLiteral("MainMenu1"));
    bar->setFont(QFont(QStringLiteral("Tahoma"), 8));

    QMenu* disc = AddMenu(bar, "Disc", QStringLiteral("&Disc"));
    Identify = AddItem(disc, "Identify", QStringLiteral("&Identify"));
    CopyToClipboard = AddItem(disc, "CopyToClipboard", QStringLiteral("&Copy To Clipboard"));
    disc->addSeparator()->setObjectName(QStringLiteral("N1"));
    Exit = AddItem(disc, "Exit", QStringLiteral("E&xit"));
    bar->addMenu(disc);

    QMenu* options = AddMenu(bar, "Options", QStringLiteral("&Options"));
    QMenu* clipboard = AddMenu(options, "Clipboard", QStringLiteral("&Clipboard"));
    AttachMediaBlockToClipboardCopy =
        AddItem(clipboard, "AttachMediaBlockToClipboardCopy", QStringLiteral("Attach 'Media Code'-&Block"));
    AttachDeviceCapabilitiesToClipboardCopy =
        AddItem(clipboard, "AttachDeviceCapabilitiesToClipboardCopy", QStringLiteral("Attach 'Drive &Capabilities'"));
    options->addMenu(clipboard);
    Advanced = AddMenu(options, "Advanced", QStringLiteral("&Advanced"));
    DiscardHeader =
        AddItem(Advanced, "DiscardHeader", QStringLiteral("&Discard 4-Byte Header Preceding 'Media Code'-Block"));
    Advanced->addSeparator()->setObjectName(QStringLiteral("N4"));
    ReduceTransferLength = AddItem(Advanced, "ReduceTransferLength",
                                   QStringLiteral("Only &Partially Retrieve 'Media Code'-Block  (Do NOT Enable This "
                                                  "Unless You Are Experiencing Problems)"));
    options->addMenu(Advanced);
    ShowButtonMenu = AddItem(options, "ShowButtonMenu", QStringLiteral("&Show Button Menu"));
    bar->addMenu(options);

    QMenu* online = AddMenu(bar, "OnLine1", QStringLiteral("O&n-Line"));
    CheckForUpdateNow = AddItem(online, "CheckForUpdateNow", QStringLiteral("Check For 'Tavrel' Update &Now"));
    AutomaticallyCheckForUpdateOnStartup = AddItem(online, "AutomaticallyCheckForUpdateOnStartup",
                                                   QStringLiteral("Check For 'Tavrel' Update Each Time On Start-&Up"));
    BuildOnlineMenuItems(online);
    online->addSeparator()->setObjectName(QStringLiteral("N5"));
    VisitTavrelWebSite = AddItem(online, "VisitTavrelWebSite", QStringLiteral("'Tavrel' &Home Page"));
    VisitTavrelWebSiteMirror =
        AddItem(online, "VisitTavrelWebSiteMirror", QStringLiteral("'Tavrel' Home Page (&Alternate Link)"));
    online->addSeparator()->setObjectName(QStringLiteral("N2"));
    E_Mail = AddItem(online, "E_Mail", QStringLiteral("E-&mail The Author"));
    bar->addMenu(online);

    QMenu* help = AddMenu(bar, "ImportantInfo1", QStringLiteral("&Help"));
    ImportantInformation1 = AddItem(help, "ImportantInformation1", QStringLiteral("'Tavrel' &Help"));
    About = AddItem(help, "About", QStringLiteral("&About"));
    bar->addMenu(help);

    Exit->setIcon(QIcon(NamedBitmap("ID_MENU_EXIT_COLOUR")));
    Identify->setIcon(QIcon(NamedBitmap("ID_MENU_IDENTIFY_COLOUR")));
    CopyToClipboard->setIcon(QIcon(NamedBitmap("ID_MENU_CLIPBOARD_COLOUR")));
    Advanced->setIcon(QIcon(NamedBitmap("ID_MENU_BINARY_COLOUR")));

    connect(Identify, &QAction::triggered, this, &TForm1::IdentifyClick);
    connect(CopyToClipboard, &QAction::triggered, this, &TForm1::CopyToClipboardClick);
    connect(Exit, &QAction::triggered, this, &TForm1::ExitClick);
    connect(CheckForUpdateNow, &QAction::triggered, this, &TForm1::CheckForUpdateNowClick);
    connect(ShowButtonMenu, &QAction::triggered, this, &TForm1::ShowButtonMenuClick);
    connect(VisitTavrelWebSite, &QAction::triggered, this, &TForm1::VisitTavrelWebSiteClick);
    connect(VisitTavrelWebSiteMirror, &QAction::triggered, this, &TForm1::VisitTavrelWebSiteMirrorClick);
    connect(E_Mail, &QAction::triggered, this, &TForm1::E_MailClick);
    connect(ImportantInformation1, &QAction::triggered, this, &TForm1::ImportantInformation1Click);
    connect(About, &QAction::triggered, this, &TForm1::AboutClick);
}

void TForm1::BuildPopupMenus() {
    ButtonPopupMenu = AddMenu(this, "ButtonPopupMenu", QString());
    CycleButtonImageOnStartUp =
        AddItem(ButtonPopupMenu, "CycleButtonImageOnStartUp", QStringLiteral("Cycle Button Image On Start Up"));
    ButtonPopupMenu->addSeparator();
    ButtonImage1 = AddItem(ButtonPopupMenu, "ButtonImage1", QStringLiteral("Button Image #1"));
    ButtonImage2 = AddItem(ButtonPopupMenu, "ButtonImage2", QStringLiteral("Button Image #2"));
    ButtonImage3 = AddItem(ButtonPopupMenu, "ButtonImage3", QStringLiteral("Button Image #3"));
    for (QAction* item : {ButtonImage1, ButtonImage2, ButtonImage3})
        connect(item, &QAction::triggered, this, [this, item] { ButtonImage1Click(item); });
    ADIP_Button->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(ADIP_Button, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { ButtonPopupMenu->popup(ADIP_Button->mapToGlobal(at)); });

    DunmerePopupMenu = AddMenu(this, "DunmerePopupMenu", QString());
    AttachDunmereFormat = AddItem(DunmerePopupMenu, "AttachDunmereFormat", SiteCaption);
    ClipboardButton->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(ClipboardButton, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { DunmerePopupMenu->popup(ClipboardButton->mapToGlobal(at)); });

    // The drive filter is offered as the drive list's context menu.
    DrivePopupMenu = AddMenu(this, "DrivePopupMenu", QString());
    DriveFilter = AddItem(DrivePopupMenu, "DriveFilter", QStringLiteral("Only Show DVD+R/+RW Writers"));
    DriveFilter->setCheckable(true);
    DriveFilter->setChecked(true);
    connect(DriveFilter, &QAction::triggered, this, [this] {
        drives_->DriveFilterClick();
        DriveFilter->setChecked(state_.DriveFilterChecked);
    });
    SourceDrive->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(SourceDrive, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { DrivePopupMenu->popup(SourceDrive->mapToGlobal(at)); });
}

void TForm1::ButtonImage1Click(QAction* sender) {
    static constexpr const char* Pictures[] = {"ID_BUTTON_4Q", "ID_BUTTON_BUTTON_MANY_Q", "ID_BUTTON_Q_LUC"};
    QAction* items[] = {ButtonImage1, ButtonImage2, ButtonImage3};
    for (int i = 0; i < 3; ++i) {
        if (items[i] != sender)
            continue;
        const QIcon icon = TwoGlyphIcon(Pictures[i]);
        ADIP_Button->setIcon(icon);
        ADIP_Button->setIconSize(icon.availableSizes().value(0, QSize(75, 73)));
        activeButtonImage_ = i + 1;
        settings_.WriteSetting(SettingName::ActiveButtonImage, std::to_string(i + 1));
    }
    RenderOptions();
}

void TForm1::ShowButtonMenuClick() {
    const QPoint centre = ADIP_Button->mapToGlobal(QPoint(ADIP_Button->width() / 2, ADIP_Button->height() / 2));
    ButtonPopupMenu->popup(centre);
}

void TForm1::ImportantInformation1Click() {
    // The manual ships beside the program; an installed program keeps it in share/tavrel.
    const QString beside = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("Tavrel.html"));
    const QString installed =
        QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../share/tavrel/Tavrel.html"));
    const QString manual = QFile::exists(beside) ? beside : installed;
    seams_.OpenUrl(QUrl::fromLocalFile(manual));
}

void TForm1::VisitTavrelWebSiteClick() {
    seams_.OpenUrl(QUrl(QString::fromStdString(state_.HomePageAddress)));
}

void TForm1::VisitTavrelWebSiteMirrorClick() {
    seams_.OpenUrl(QUrl(QStringLiteral(TAVREL_ALTERNATE_LINK)));
}

void TForm1::E_MailClick() {
    seams_.OpenUrl(QUrl(QStringLiteral("mailto:" TAVREL_CONTACT_ADDRESS)));
}

void TForm1::StatusBar1Click() {
    VisitTavrelWebSiteClick();
}

} // namespace tavrel
