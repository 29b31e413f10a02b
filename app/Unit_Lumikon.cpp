// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/Unit_Lumikon.h"

#include "app/MainSymbols.h"
#include "app/Unit_PictureArchive.h"
#include "archive/ThumbsAccessible.h"
#include "controls/ControlsAccessible.h"
#include "controls/TLMKRibbonToolBar.h"
#include "controls/TLMKRibbonTransButton.h"
#include "controls/TLMKSmoothImage.h"
#include "controls/TVistaGradPanel.h"
#include "imaging/PixelBlocks.h"
#include "shell/DialogWindow.h"
#include "shell/LMK_Utils.h"
#include "shell/Unit_Var.h"

#include <QAccessibleWidget>
#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QMenu>
#include <QSessionManager>
#include <QTimer>
#include <QVBoxLayout>
#include <chrono>

namespace lmk {

namespace {

// The status fields' texts while no picture is shown.
const QString kNoSourceText = QStringLiteral("Kein Bild vorhanden");
const QString kNoPictureText = QStringLiteral("Bitte scannen Sie ein Foto oder öffnen Sie eine Bilddatei...");

// The same gray as the Window colour of the application's dark palette.
const QColor kWindowColor(0x33, 0x33, 0x33);
const QColor kViewColor(0x19, 0x19, 0x19);
const QColor kThumbsColor(0x5A, 0x5A, 0x5A);
constexpr int kRibbonHeight = 77;
constexpr int kDesignWidth = 784;
constexpr int kRibbonSymbolSize = 32;
constexpr int kQuickBarWidth = 34;
// With a 28 px button on a 30 px step, neighbouring quick buttons are 2 px apart.
constexpr int kQuickButtonSize = 28;
constexpr int kQuickButtonStep = 30;
constexpr int kDividerWidth = 8;
constexpr int kStatusBarHeight = 21;
// The enabling of the buttons is checked every 300 ms rather than after each change.
constexpr int kEnablingIntervalMs = 300;
// Every 10 s the buffer pool is checked; 30 s is passed to pixelblocks::ReleaseUnused as the idle
// time.
constexpr std::chrono::seconds kKeptPictureBuffersCheck{10};
constexpr std::chrono::seconds kKeptPictureBuffersIdle{30};

// Creates a folder with its missing parents; on failure shows `message` and ends the start.
void EnsureFolder(const QString &path, const char *message)
{
    // mkpath also succeeds when the folder exists already; StartAborted leaves the constructor, so
    // the window is never finished.
    if (!QDir().mkpath(path)) {
        MsgBox(QString::fromUtf8(message), MsgKind::Error, MsgButtons::OK);
        throw StartAborted();
    }
}

// Screen readers see the painted controls as the standard widgets they stand for, and the main
// window as a window named by its title.
void InstallAccessibility()
{
    InstallControlsAccessibility();
    InstallThumbsAccessibility();
    // The static guard installs the window's factory once, however many windows are built;
    // returning nullptr for other objects leaves them to Qt's other factories.
    static const bool installed = [] {
        QAccessible::installFactory([](const QString &, QObject *object) -> QAccessibleInterface * {
            auto *window = qobject_cast<TForm_Lumikon *>(object);
            return window ? new QAccessibleWidget(window, QAccessible::Window) : nullptr;
        });
        return true;
    }();
    (void)installed;
}

// A ribbon button, or a separator when it has no caption.
struct TRibbonEntry {
    // A null caption marks a separator; every entry with a caption must have a non-null Hint,
    // which BuildRibbon dereferences.
    const char *Caption = nullptr;
    const char *Hint = nullptr;
    const char *Symbol = nullptr;
    TCommand Command = TCommand::Open;
    TNeed Need = TNeed::Nothing;
    // Drop gives the button a drop arrow, for the entries whose command opens a menu.
    bool Drop = false;
};
// Value-initialised, so its null caption makes it a separator.
constexpr TRibbonEntry kRibbonSeparator{};

// Buttons appear in this order; separators take a place on the bar but no symbol, and the empty
// hint of the exit button gives it no tooltip.
const TRibbonEntry kRibbon[] = {
    {"Foto scannen", "Scanner-Dialog öffnen (Strg+N)", "document-scan", TCommand::Scan},
    {"Bilddatei öffnen", "Foto aus Bilddatei laden (Strg+O)", "document-open", TCommand::Open},
    kRibbonSeparator,
    {"Bearbeiten", "Bild bearbeiten (Strg+B)", "document-edit", TCommand::EditMenu, TNeed::Picture, true},
    {"Rückgängig", "Letzte Änderung zurücknehmen (Strg+Z)", "edit-undo", TCommand::Undo, TNeed::Undo},
    kRibbonSeparator,
    {"Ansicht", "Ansichtsoptionen (F3)", "view-preview", TCommand::ViewMenu, TNeed::Picture, true},
    {"Archiv", "Archivoptionen (F4)", "folder-pictures", TCommand::ArchiveMenu, TNeed::Nothing, true},
    kRibbonSeparator,
    {"Foto drucken", "Verschiedene Druckausgaben (Strg+D)", "document-print", TCommand::Print, TNeed::Picture},
    {"Foto speichern", "Foto als Bilddatei speichern (Strg+S)", "document-save", TCommand::Save, TNeed::Picture},
    kRibbonSeparator,
    {"Hilfe- themen", "Anleitung zum Programm (F1)", "help-contents", TCommand::Help},
    {"Info", "Informationen zum Programm (F2)", "help-about", TCommand::About},
    kRibbonSeparator,
    {"Programm beenden", "", "application-exit", TCommand::Exit},
};

struct TQuickEntry {
    const char *Hint;
    const char *Symbol;
    TCommand Command;
};

// Listed from top to bottom on the quick bar; every one of them needs a picture to be enabled.
const TQuickEntry kQuickButtons[] = {
    {"Bildgröße ändern", "transform-scale", TCommand::Resolution},
    {"Farben, Helligkeit und Kontrast anpassen", "color-management", TCommand::Editing},
    {"Bild schärfen", kSymbolSharpen, TCommand::Sharpen},
    {"Bild stufenweise glätten", "blurfx", TCommand::Antialias},
    {"Bild um 90º nach links drehen", "object-rotate-left", TCommand::RotateLeft},
    {"Bild um 90º nach rechts drehen", "object-rotate-right", TCommand::RotateRight},
    {"Horizontal spiegeln", "object-flip-horizontal", TCommand::FlipHorizontal},
    {"Vertikal spiegeln", "object-flip-vertical", TCommand::FlipVertical},
    {"Bildausschnitt", "transform-crop", TCommand::Cutting},
    {"Bildfehler korrigieren", "draw-brush", TCommand::Repair},
    {"In Graustufenbild umwandeln", "color-mode-black-white", TCommand::Grayscale},
    {"Invertieren (Negativbild/Tonwertumkehr)", "color-mode-invert-image", TCommand::Invert},
    {"Text einfügen", "draw-text", TCommand::Text},
    {"Bilderrahmen wählen", "bordertool", TCommand::Frame},
    {"Bild mit Schatten", kSymbolShadow, TCommand::Shade},
};

// The looks of the window's gradient panels.
enum TLines { NoLine = 0, LeftLine = 1, RightLine = 2, TopLine = 4, BottomLine = 8 };

struct TPanelLook {
    TAlign Align;
    TOrientation Orientation;
    TGradOrientation Gradient;
    // A bit set of TLines values.
    int Lines;
    QColor Start, End, Line;
    bool Caption;  // captions: Arial 13 px in light gray, sized to the text
};

const QColor kBarGray(0x44, 0x44, 0x44);
const QColor kBarLine(0x2A, 0x2A, 0x2A);
// A plain gray title (start and end colours are equal) with a line below and a centred caption.
const TPanelLook kTitleLook{TAlign::alTop, TOrientation::oCenter, TGradOrientation::goTopToBottom, BottomLine,
                            kBarGray, kBarGray, kBarLine, true};
// Right-aligned strip shading from 0x56 to 0x40 across its width, with a dark line on the right
// and no caption.
const TPanelLook kStripLook{TAlign::alRight, TOrientation::oLeft, TGradOrientation::goLeftToRigth, RightLine,
                            QColor(0x56, 0x56, 0x54), QColor(0x40, 0x40, 0x40), QColor(0x25, 0x25, 0x25), false};

// Builds a fresh panel from a look; `caption` is used only when the look shows captions.
TVistaGradPanel *GradPanel(const char *name, const TPanelLook &look, const QString &caption = QString())
{
    auto *panel = Named(new TVistaGradPanel, name);
    panel->SetGradStyle(TGradStyle::gsDEFAULT);
    panel->SetStartColor(look.Start);
    panel->SetEndColor(look.End);
    panel->SetLineColor(look.Line);
    panel->SetGradOrientation(look.Gradient);
    panel->SetOrientation(look.Orientation);
    // Each mask test gives a nonzero int for a set bit; for RightLine | BottomLine (10), only the
    // right and bottom tests are nonzero.
    panel->SetLeftLine(look.Lines & LeftLine);
    panel->SetRightLine(look.Lines & RightLine);
    panel->SetTopLine(look.Lines & TopLine);
    panel->SetButtomLine(look.Lines & BottomLine);
    panel->SetAlign(look.Align);
    panel->SetShowCaption(look.Caption);
    if (look.Caption) {
        QFont font(QStringLiteral("Arial"));
        font.setPixelSize(13);
        panel->setFont(font);
        panel->SetFontColor(QColor(0xBE, 0xBE, 0xBE));
        panel->SetCaption(caption);
        panel->SetAutoSize(true);
    } else {
        panel->SetCaption(QString());
    }
    return panel;
}

// A new 8 px strip for each call, since each place in the layout needs its own widget.
TVistaGradPanel *DividerStrip()
{
    auto *strip = GradPanel("Divider", kStripLook);
    strip->setFixedWidth(kDividerWidth);
    return strip;
}

// A status field is a title look with its own alignment and lines and a left-placed caption.
TVistaGradPanel *StatusField(const char *name, TAlign align, int lines, const QString &text)
{
    return GradPanel(name, {align, TOrientation::oLeft, TGradOrientation::goTopToBottom, lines, kBarGray, kBarGray,
                            kBarLine, true},
                     text);
}

}  // namespace

QString TForm_Lumikon::Caption() { return QStringLiteral("LMK Lumikon (64-bit) - LMK Software"); }

// The order matters: the folders and the layout exist before the archive, which is given the
// thumbnail panel; the placement is applied after ReadSettings, and the archive loads only then.
TForm_Lumikon::TForm_Lumikon(const QString &pictureArgument, QWidget *parent)
    : QWidget(parent), FPictureArgument(pictureArgument)
{
    InstallAccessibility();
    InitFormatSettings();

    // The trailing slash lets file names be appended directly.
    ProgramDir = QCoreApplication::applicationDirPath() + '/';
    HelpFileName = ProgramDir + QStringLiteral("Lumikon.chm");
    // A missing help file only warns; the start goes on.
    if (!QFileInfo::exists(HelpFileName))
        MsgBox(QStringLiteral("Die Hilfedatei wurde nicht gefunden!"), MsgKind::Error, MsgButtons::OK);

    PrepareFolders();
    BuildLayout();
    FArchive = std::make_unique<TPictureArchive>(FDocument, Panel_Thumbs, this);
    BuildMenus();
    BuildCommands();

    ReadSettings();
    ApplyWindowPlacement(*this, WindowPlacement);
    FArchive->LoadAtStart();

    // The original view and the photo's title start hidden together; ToggleOriginalView shows and
    // hides them as a pair.
    Panel_Original->hide();
    GradPanel_Foto_Titel->hide();
    ShowDpiValue();
    setWindowTitle(Caption());

    connect(&FDocument, &TPhotoDocument::CurrentChanged, this, &TForm_Lumikon::ShowCurrentPicture);
    connect(&FDocument, &TPhotoDocument::OriginalChanged, this, &TForm_Lumikon::ShowOriginalPicture);
    connect(&FDocument, &TPhotoDocument::SourceChanged, StatusBar_Quelle, &TVistaGradPanel::SetCaption);
    connect(&FDocument, &TPhotoDocument::AddToArchive, FArchive.get(), &TPictureArchive::AddToArchive);
    // A double click on a view shows that view's own picture full screen.
    const auto fullscreenOnDoubleClick = [this](TLMKSmoothImage *view, auto picture) {
        connect(view, &TLMKSmoothImage::DoubleClicked, this, [this, picture](QMouseEvent *event) {
            if (event->button() == Qt::LeftButton)
                ShowFullscreen((FDocument.*picture)());
        });
    };
    fullscreenOnDoubleClick(Image_Foto, &TPhotoDocument::SharedCurrent);
    fullscreenOnDoubleClick(Image_Original, &TPhotoDocument::SharedOriginal);

    // UpdateEnabling also runs once right away, so the buttons are right before the first 300 ms
    // tick.
    auto *timer = new QTimer(this);
    timer->setObjectName(QStringLiteral("Timer1"));
    timer->setInterval(kEnablingIntervalMs);
    connect(timer, &QTimer::timeout, this, &TForm_Lumikon::UpdateEnabling);
    timer->start();
    UpdateEnabling();
    // The picture buffers that edits free are kept for the next edit (see PixelBlocks.h); once
    // the photo has been left alone for a while, they go back to the system.
    auto *giveBack = new QTimer(this);
    giveBack->setInterval(kKeptPictureBuffersCheck);
    connect(giveBack, &QTimer::timeout, this, [] { pixelblocks::ReleaseUnused(kKeptPictureBuffersIdle); });
    giveBack->start();
    // Filtering the whole application lets eventFilter see key presses of every widget and the
    // resizes of the views' panel; the destructor removes the filter.
    qApp->installEventFilter(this);
    // A logout through the session manager asks about unsaved edits as the close box does, and
    // "Abbrechen" cancels the logout. The answer stands for the close that follows.
    connect(qApp, &QGuiApplication::commitDataRequest, this, [this](QSessionManager &manager) {
        // Without permission to interact, nothing is asked and the logout goes ahead.
        if (!manager.allowsInteraction())
            return;
        // The answer is stored in FCloseWithoutQuestions, so closeEvent does not ask a second time
        // when the session closes the window.
        const bool mayEnd = FDocument.QuerySavePicture();
        // The interaction ends before any cancel, so the session manager can carry on with the
        // other programs.
        manager.release();
        if (mayEnd)
            FCloseWithoutQuestions = true;
        else
            manager.cancel();
    });
}

// The filter goes first, so no event reaches the window while it is being torn down.
TForm_Lumikon::~TForm_Lumikon()
{
    qApp->removeEventFilter(this);
    // The archive first: it reports its own write errors, so the settings are written anyway.
    FArchive->WriteAtExit();
    // The placement read at the start is the base that the window's current geometry updates.
    WindowPlacement = WindowPlacementOf(*this, WindowPlacement);
    WriteSettings();
}

// Each folder is created before the next one is named; the first that cannot be created ends the
// start.
void TForm_Lumikon::PrepareFolders()
{
    SettingsDir = GetSpecialFolder(SpecialFolder::RoamingAppData) + QStringLiteral("LMK Lumikon/");
    EnsureFolder(SettingsDir, "Verzeichnis für die Einstellungen konnte nicht angelegt werden!");
    const QString documents = GetSpecialFolder(SpecialFolder::Documents);
    DataDir = documents + QStringLiteral("LMK Lumikon/");
    EnsureFolder(DataDir, "Verzeichnis für die Programmdaten konnte nicht angelegt werden!");
    ArchivDir = documents + QStringLiteral("LMK Lumikon/Bilderarchive");
    EnsureFolder(ArchivDir, "Verzeichnis für eigene Bilderarchive konnte nicht angelegt werden!");
    IniFileName = SettingsDir + QStringLiteral("Lumikon.ini");
}

// The body row takes all extra height, so the ribbon and the status bar keep their fixed heights.
void TForm_Lumikon::BuildLayout()
{
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, kWindowColor);
    setPalette(palette);
    setAutoFillBackground(true);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(BuildRibbon());
    auto *body = new QHBoxLayout;
    body->setSpacing(0);
    body->addWidget(BuildQuickToolBar());
    body->addWidget(BuildViews(), 1);
    column->addLayout(body, 1);
    column->addWidget(BuildStatusBar());
}

QWidget *TForm_Lumikon::BuildRibbon()
{
    RibbonToolBar_LK = Named(new TLMKRibbonToolBar, "RibbonToolBar_LK");
    RibbonToolBar_LK->setFixedHeight(kRibbonHeight);
    RibbonToolBar_LK->resize(kDesignWidth, kRibbonHeight);
    RibbonToolBar_LK->SetShowCaption(false);
    RibbonToolBar_LK->SetAutoSnap(false);  // the window's layout places the bar
    RibbonToolBar_LK->SetAutoTop(false);
    RibbonToolBar_LK->SetAutoWidth(false);
    RibbonToolBar_LK->SetAutoHeight(false);
    RibbonToolBar_LK->SetStyle(TLMKRibbonStyle::rsBlack);
    // Where the desktop lacks the ribbon's own font, its metric twin of Arial keeps the captions
    // as narrow as they were designed, so every button fits at the window's minimum width.
    QFont menuFont;
    menuFont.setFamilies({QStringLiteral("Segoe UI"), QStringLiteral("Liberation Sans"), QStringLiteral("Arial")});
    menuFont.setPointSize(9);
    RibbonToolBar_LK->SetMenuFont(menuFont);

    // One symbol per captioned entry, so right after appending, the last index is the button's
    // image: "Foto scannen" gets 0, "Bilddatei öffnen" 1, and "Bearbeiten" 2 after the separator.
    QList<QImage> symbols;
    for (const TRibbonEntry &entry : kRibbon) {
        TToolButtonCollectionItem &item = RibbonToolBar_LK->AddToolButton();
        if (!entry.Caption) {
            item.SetButtonMode(TLMKRibbonToolButtonMode::bmSeparator);
            continue;
        }
        const QString caption = QString::fromUtf8(entry.Caption);
        symbols << MainSymbol(QString::fromLatin1(entry.Symbol), kRibbonSymbolSize, caption.at(0));
        item.SetCaption(caption).SetImageIndex(int(symbols.size()) - 1).SetDropButton(entry.Drop);
        // An empty hint, as the exit button has, shows no tooltip.
        if (*entry.Hint)
            item.SetHint(QString::fromUtf8(entry.Hint)).SetShowHint(true);
        const TCommand command = entry.Command;
        TLMKRibbonToolButton *button = item.Button();
        // A command that has a menu pops it up under its button; every other command runs at once.
        item.SetOnClick([this, command, button] {
            if (QMenu *menu = MenuOf(command))
                PopupBelowButton(menu, button);
            else
                RunCommand(command);
        });
        // UpdateEnabling works through these closures, so ribbon items and quick buttons are
        // enabled alike by their command and need.
        FButtons.push_back({[&item](bool enabled) { item.SetEnabled(enabled); }, [&item] { return item.Enabled(); },
                            command, entry.Need});
    }
    RibbonToolBar_LK->SetImages(symbols);
    return RibbonToolBar_LK;
}

QWidget *TForm_Lumikon::BuildQuickToolBar()
{
    // The strip look, but placed on the left.
    auto *bar = GradPanel("Panel_QuickToolBar", kStripLook);
    bar->SetAlign(TAlign::alLeft);
    bar->setFixedWidth(kQuickBarWidth);
    // The buttons are centred in the bar: (34 - 28) / 2 = 3 px on each side; the first sits 3 px
    // from the top and the fifteenth at 3 + 14 × 30 = 423.
    const int left = (kQuickBarWidth - kQuickButtonSize) / 2;
    int top = left;
    for (const TQuickEntry &entry : kQuickButtons) {
        auto *button = new TLMKRibbonTransButton(bar);
        const QString hint = QString::fromUtf8(entry.Hint);
        // The hint text doubles as the object name.
        button->setObjectName(hint);
        button->setGeometry(left, top, kQuickButtonSize, kQuickButtonSize);
        button->SetStyle(TLMKRibbonStyle::rsBlack);
        // The symbol is 22 px, leaving a 3 px margin inside the 28 px button.
        button->SetSymbol(MainSymbol(QString::fromLatin1(entry.Symbol), kQuickButtonSize - 6, hint.at(0)));
        button->SetHint(hint);
        const TCommand command = entry.Command;
        button->SetOnClick([this, command] { RunCommand(command); });
        FButtons.push_back({[button](bool enabled) { button->SetEnabled(enabled); },
                            [button] { return button->Enabled(); }, command, TNeed::Picture});
        top += kQuickButtonStep;
    }
    return bar;
}

QWidget *TForm_Lumikon::BuildViews()
{
    // Each view centres the picture and keeps its proportions without enlarging it, on the dark
    // view background.
    const auto makeView = [](const char *name, const QString &title) {
        auto *view = Named(new TLMKSmoothImage, name);
        view->setAccessibleName(title);  // read as the title bar above it reads
        view->SetCenter(true);
        view->SetProportional(true);
        view->SetStretch(false);
        view->SetBrushColor(kViewColor);
        return view;
    };
    // Given a parent, the layout is installed on it; without one it is returned for nesting in
    // another layout.
    const auto column = [](QWidget *parent, QWidget *title, QWidget *view) {
        auto *layout = new QVBoxLayout;
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        layout->addWidget(title);
        layout->addWidget(view, 1);
        if (parent)
            parent->setLayout(layout);
        return layout;
    };

    auto *central = new QWidget;
    auto *row = new QHBoxLayout(central);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);

    // This panel holds the original and the photo; its resizes refit the original's width through
    // eventFilter.
    Panel_Foto_Original = Named(new QWidget, "Panel_Foto_Original");
    auto *viewsRow = new QHBoxLayout(Panel_Foto_Original);
    viewsRow->setContentsMargins(0, 0, 0, 0);
    viewsRow->setSpacing(0);

    Panel_Original = Named(new QWidget, "Panel_Original");
    auto *originalRow = new QHBoxLayout(Panel_Original);
    originalRow->setContentsMargins(0, 0, 0, 0);
    originalRow->setSpacing(0);
    const QString originalTitle = QStringLiteral("Originalbild");
    GradPanel_Original_Titel = GradPanel("GradPanel_Original_Titel", kTitleLook, originalTitle);
    Image_Original = makeView("Image_Original", originalTitle);
    originalRow->addLayout(column(nullptr, GradPanel_Original_Titel, Image_Original), 1);
    // The divider lies inside Panel_Original, so hiding the original hides its divider as well.
    originalRow->addWidget(DividerStrip());

    Panel_Foto = Named(new QWidget, "Panel_Foto");
    TPanelLook fotoTitle = kTitleLook;
    fotoTitle.Lines = RightLine | BottomLine;
    const QString fotoTitleText = QStringLiteral("Bildbearbeitung");
    GradPanel_Foto_Titel = GradPanel("GradPanel_Foto_Titel", fotoTitle, fotoTitleText);
    Image_Foto = makeView("Image_Foto", fotoTitleText);
    column(Panel_Foto, GradPanel_Foto_Titel, Image_Foto);

    viewsRow->addWidget(Panel_Original);
    // The photo takes all the width that the fixed-width original leaves.
    viewsRow->addWidget(Panel_Foto, 1);

    // The thumbnail panel is handed to the archive, which fills it.
    Panel_Thumbs = Named(new QWidget, "Panel_Thumbs");
    QPalette palette = Panel_Thumbs->palette();
    palette.setColor(QPalette::Window, kThumbsColor);
    Panel_Thumbs->setPalette(palette);
    Panel_Thumbs->setAutoFillBackground(true);

    row->addWidget(Panel_Foto_Original, 1);
    row->addWidget(DividerStrip());
    row->addWidget(Panel_Thumbs);
    return central;
}

QWidget *TForm_Lumikon::BuildStatusBar()
{
    auto *bar = Named(new QWidget, "Panel_StatusBar");
    bar->setFixedHeight(kStatusBarHeight);
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    // The DPI text set here is replaced by ShowDpiValue during construction.
    StatusBar_Quelle = StatusField("StatusBar_Quelle", TAlign::alLeft, TopLine, kNoSourceText);
    StatusBar_Size = StatusField("StatusBar_Size", TAlign::alClient, LeftLine | TopLine, kNoPictureText);
    StatusBar_DPI = StatusField("StatusBar_DPI", TAlign::alRight, TopLine, QStringLiteral("300 DPI"));
    row->addWidget(StatusBar_Quelle);
    row->addWidget(StatusBar_Size, 1);
    row->addWidget(StatusBar_DPI);
    return bar;
}

// The event is never consumed: base class behaviour follows either way, so the focused control
// still gets every key.
bool TForm_Lumikon::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == Panel_Foto_Original && event->type() == QEvent::Resize) {
        FitOriginalPanel();
    } else if (event->type() == QEvent::KeyPress && watched->isWidgetType()) {
        // The window sees every key of its own before the focused control does, and passes it
        // on. A key event travels through several receivers (the window system's window, the
        // focus widget, its parents); only the first widget that gets it counts.
        auto *widget = static_cast<QWidget *>(watched);
        // Without a focus widget, the window itself is the first receiver.
        QWidget *first = focusWidget() ? focusWidget() : this;
        if (widget == first && widget->window() == this && !QApplication::activeModalWidget()
            && !QApplication::activePopupWidget()) {
            const auto *key = static_cast<QKeyEvent *>(event);
            // Auto-repeats are skipped, so holding a key runs its command once.
            if (!key->isAutoRepeat())
                if (const std::optional<TCommand> command = KeyCommand(key->key(), key->modifiers()))
                    RunCommand(*command);
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TForm_Lumikon::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The picture named on the command line is opened only on the first show, and from the event
    // loop, so the window is already on screen while the file loads.
    if (!FFirstShow)
        return;
    FFirstShow = false;
    if (!FPictureArgument.isEmpty())
        QTimer::singleShot(0, this, [this] { FDocument.OpenPictureFile(FPictureArgument, false); });
}

// The flag makes closeEvent accept without asking about unsaved edits.
void TForm_Lumikon::CloseWithoutQuestions()
{
    FCloseWithoutQuestions = true;
    close();
}

void TForm_Lumikon::closeEvent(QCloseEvent *event)
{
    // QuerySavePicture is consulted only when the flag is unset; ignoring the event keeps the
    // window open.
    if (FCloseWithoutQuestions || FDocument.QuerySavePicture())
        event->accept();
    else
        event->ignore();
}

// isHidden reports an explicit hide even before the window is shown, where isVisible would be
// false for every child.
bool TForm_Lumikon::OriginalViewShown() const { return !Panel_Original->isHidden(); }

bool TForm_Lumikon::FitToImageMode() const { return Image_Foto->FitToImage(); }

void TForm_Lumikon::ToggleOriginalView()
{
    const bool shown = OriginalViewShown();
    // The photo's title appears only while the original view is shown.
    GradPanel_Foto_Titel->setVisible(!shown);
    Panel_Original->setVisible(!shown);
    if (!shown)
        FitOriginalPanel();
}

void TForm_Lumikon::FitOriginalPanel()
{
    // Half the width plus 4 covers the original's 8 px divider, so both pictures get equal room:
    // at 1000 px the panel is 504 wide, leaving 496 for the original and 496 for the photo.
    if (OriginalViewShown())
        Panel_Original->setFixedWidth(Panel_Foto_Original->width() / 2 + 4);
}

// Each view flips its own setting; FitToImageMode reports only the photo view's.
void TForm_Lumikon::ToggleFitToImage()
{
    for (TLMKSmoothImage *view : {Image_Original, Image_Foto})
        view->SetFitToImage(!view->FitToImage());
}

void TForm_Lumikon::ShowCurrentPicture()
{
    Image_Foto->SetPicture(FDocument.SharedCurrent());
    // Painted now, while the command that changed the picture still shows the busy pointer: the
    // first paint of a big photo makes the view's reduced copies.
    Image_Foto->repaint();
    // Without a picture, the photo was closed (the archive cleared or replaced), and both fields
    // go back to their empty texts.
    if (PicturePresent()) {
        ShowPictureSize();
    } else {  // the photo was closed (the archive cleared or replaced): the fields say so
        StatusBar_Quelle->SetCaption(kNoSourceText);
        StatusBar_Size->SetCaption(kNoPictureText);
    }
}

void TForm_Lumikon::ShowOriginalPicture()
{
    Image_Original->SetPicture(FDocument.SharedOriginal());
    Image_Original->repaint();
}

void TForm_Lumikon::ShowPictureSize()
{
    // The status shows the current picture's size, not the original's.
    const Bitmap &picture = FDocument.Current();
    StatusBar_Size->SetCaption(PictureSizeDescription(picture.Width(), picture.Height()));
}

// DpiIndex is an index that DpiFromIndex turns into the value shown.
void TForm_Lumikon::ShowDpiValue() { StatusBar_DPI->SetCaption(QStringLiteral("%1 DPI").arg(DpiFromIndex(DpiIndex))); }

}  // namespace lmk
