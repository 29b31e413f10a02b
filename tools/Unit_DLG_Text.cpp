// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/Unit_DLG_Text.h"

#include "controls/TColorShape.h"
#include "controls/TLMKDsgGroupBox.h"
#include "controls/TPicturePreview.h"
#include "imaging/FontList.h"
#include "shell/BusyCursor.h"
#include "shell/DialogWindow.h"
#include "shell/HelpContexts.h"
#include "shell/LMK_Utils.h"
#include "shell/Unit_Var.h"
#include "tools/TFontListDelegate.h"
#include "tools/TrackBarRow.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QGridLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSlider>
#include <QTimer>

namespace lmk {

namespace {

// The text last confirmed with OK, offered again at the next opening while the program runs.
QString &RememberedText()
{
    // A function-local static, so the text starts empty, lives until the program ends and is
    // shared by every opening; the constructor reads it into the memo and only Button_OKClick
    // writes it, so Cancel leaves the last confirmed text in place.
    static QString text;
    return text;
}

// Fixed pixel height of the memo; with its vertical scroll bar always on, longer text scrolls
// instead of making the grid row taller.
constexpr int kMemoHeight = 70;
constexpr int kFontListWidth = 200;
constexpr int kVisibleFonts = 12;

// Makes a caption whose mnemonic moves focus to `buddy`, and names the buddy for accessibility
// after the caption without ampersands and colons, so "Schrift&art:" gives "Schriftart".
QLabel *BuddyLabel(const QString &caption, QWidget *buddy, QWidget *parent)
{
    auto *label = new QLabel(caption, parent);
    label->setBuddy(buddy);
    // remove() works in place, hence the copy of the const caption.
    buddy->setAccessibleName(QString(caption).remove('&').remove(':'));
    return label;
}

}  // namespace

// Each control starts from its stored TEXT setting before any change signal is connected, so
// building the dialog marks nothing as changed; the first preview is then drawn directly.
TDLG_Text::TDLG_Text(QWidget *owner, const Bitmap &picture)
    : QDialog(owner),
      Memo_Text(Named(new QPlainTextEdit(this), "Memo_Text")),
      ComboBox_TextName(Named(new QComboBox(this), "ComboBox_TextName")),
      Shape_Textfarbe(Named(new TColorShape(QStringLiteral("Textfarbe wählen"), this), "Shape_Textfarbe")),
      CheckBox_MitSchatten(Named(new QCheckBox(QStringLiteral("S&chatten:"), this), "CheckBox_MitSchatten")),
      Shape_TextSchatten(Named(new TColorShape(QStringLiteral("Farbe für Textschatten wählen"), this), "Shape_TextSchatten")),
      CheckBox_Hintergrund(Named(new QCheckBox(QStringLiteral("&Hintergrund:"), this), "CheckBox_Hintergrund")),
      Shape_Textgrund(Named(new TColorShape(QStringLiteral("Hintergrundfarbe wählen"), this), "Shape_Textgrund")),
      ComboBox_Position(Named(new QComboBox(this), "ComboBox_Position")),
      GroupBox_Preview(Named(new TLMKDsgGroupBox(QStringLiteral(" Vorschau "), this), "GroupBox_Preview")),
      Image_Preview(Named(new TPicturePreview, "Image_Preview")),
      Button_OK(Named(new QPushButton(QStringLiteral("OK"), this), "Button_OK")),
      Button_Cancel(Named(new QPushButton(QStringLiteral("Abbrechen"), this), "Button_Cancel")),
      Button_Help(Named(new QPushButton(QStringLiteral("&Hilfe"), this), "Button_Help")),
      Timer1(Named(new QTimer(this), "Timer1")),
      FTextBitmap(picture)
{
    // Scoped to the whole constructor, which fills the font list and renders the first full-size
    // preview.
    TBusyCursor busy;
    setWindowTitle(QStringLiteral("Text einfügen"));
    setFont(DialogFont());
    // Every later render, the preview's and the one on OK, starts from this 32-bit copy of the
    // picture.
    FTextBitmap.SetFormat(PixelFormat::pf32bit);

    // The preview at the left.
    SetDialogLook(*GroupBox_Preview);
    auto *previewBox = new QVBoxLayout(GroupBox_Preview);
    previewBox->setContentsMargins(8, 20, 8, 8);
    // Created without a parent in the initialiser list; the group box becomes its parent here,
    // before the layout takes it.
    Image_Preview->setParent(GroupBox_Preview);
    Image_Preview->setFixedSize(kPreviewWidth, kPreviewHeight);
    Image_Preview->setAccessibleName(QStringLiteral("Vorschau"));
    previewBox->addWidget(Image_Preview);

    // The choices at the right.
    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(8);
    auto *right = new QVBoxLayout;
    right->addLayout(grid);
    auto *body = new QHBoxLayout;
    body->setSpacing(12);
    body->addWidget(GroupBox_Preview, 0, Qt::AlignTop);
    body->addLayout(right, 1);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(12, 12, 12, 12);
    column->setSpacing(12);
    column->addLayout(body);

    Memo_Text->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Tab moves on to the next control instead of typing a tab character into the text.
    Memo_Text->setTabChangesFocus(true);
    Memo_Text->setFixedHeight(kMemoHeight);
    // Set before the textChanged connection below, so the remembered text does not count as an
    // edit.
    Memo_Text->setPlainText(RememberedText());
    grid->addWidget(BuddyLabel(QStringLiteral("&Text:"), Memo_Text, this), 0, 0, Qt::AlignTop);
    grid->addWidget(Memo_Text, 0, 1, 1, 2);

    ComboBox_TextName->setItemDelegate(new TFontListDelegate(ComboBox_TextName));
    ComboBox_TextName->setMinimumWidth(kFontListWidth);
    ComboBox_TextName->setMaxVisibleItems(kVisibleFonts);
    // A scrolling list of kVisibleFonts entries instead of the style's menu of every font.
    ComboBox_TextName->setStyleSheet(QStringLiteral("QComboBox { combobox-popup: 0; }"));
    // Also runs before the index connection, so selecting the stored font marks no change.
    FillFontList();
    grid->addWidget(BuddyLabel(QStringLiteral("Schrift&art:"), ComboBox_TextName, this), 1, 0);
    grid->addWidget(ComboBox_TextName, 1, 1, 1, 2);

    // One row per colour: the font colour has a plain caption, shadow and background a check box
    // in its place; each swatch starts at its stored colour and marks a change when picked.
    const struct {
        QCheckBox *Check;
        TColorShape *Shape;
        TColor Color;
    } colourRows[] = {{nullptr, Shape_Textfarbe, TextFarbe},
                      {CheckBox_MitSchatten, Shape_TextSchatten, TextSchatten},
                      {CheckBox_Hintergrund, Shape_Textgrund, TextGrund}};
    // Rows 0 and 1 hold the text and the font; the three colour rows take 2 to 4.
    int row = 2;
    for (const auto &colourRow : colourRows) {
        colourRow.Shape->SetColor(ToQColor(colourRow.Color));
        if (colourRow.Check)
            grid->addWidget(colourRow.Check, row, 0);
        else
            grid->addWidget(BuddyLabel(QStringLiteral("Schrift&farbe:"), colourRow.Shape, this), row, 0);
        grid->addWidget(colourRow.Shape, row, 1, Qt::AlignLeft);
        connect(colourRow.Shape, &TColorShape::ColorChanged, this, &TDLG_Text::MarkChanged);
        ++row;
    }
    CheckBox_MitSchatten->setChecked(TextMitSchatten);
    CheckBox_Hintergrund->setChecked(TextHintergrund);

    // The post-increments give size row 5, transparency row 6, position row 7 and distance row 8.
    TrackBar_TextSize = AddTrackBarRow(*grid, row++, "TrackBar_TextSize", QStringLiteral("Schrift&größe:"), QString(),
                                       kMinSize, kMaxSize, TextSize).TrackBar;
    // The whole row is kept because Timer1Timer enables and disables its caption and value label
    // together with the bar.
    const TTrackBarRow transparency =
        AddTrackBarRow(*grid, row++, "TrackBar_Transparenz", QStringLiteral("Trans&parenz:"),
                       QStringLiteral("Transparenter Hintergrund"), kMinTransparency, kMaxTransparency, TextTransparenz);
    TrackBar_Transparenz = transparency.TrackBar;
    Label_Transparenz = transparency.Caption;
    Label_TransparenzValue = transparency.Value;

    // CurrentStyle casts the index straight to TTextPosition, so the item order has to follow that
    // enum's values.
    ComboBox_Position->addItems({QStringLiteral("Oben"), QStringLiteral("Unten")});
    // Any stored position other than "Oben" counts as "Unten".
    ComboBox_Position->setCurrentIndex(TextPosition == int(TTextPosition::Top) ? 0 : 1);
    grid->addWidget(BuddyLabel(QStringLiteral("P&osition:"), ComboBox_Position, this), row, 0);
    grid->addWidget(ComboBox_Position, row++, 1, 1, 2, Qt::AlignLeft);
    TrackBar_Abstand = AddTrackBarRow(*grid, row++, "TrackBar_Abstand", QStringLiteral("Ab&stand:"),
                                      QStringLiteral("Abstand zum Bildrand"), kMinDistance, kMaxDistance, TextAbstand)
                           .TrackBar;
    // Spare height goes below the grid, keeping the rows packed at the top.
    right->addStretch(1);

    Button_OK->setDefault(true);
    column->addLayout(FootButtonRow({Button_OK, Button_Cancel, Button_Help}));

    // From here on, every edit only sets FChangeMode; the redraw happens on Timer1's next tick.
    connect(Memo_Text, &QPlainTextEdit::textChanged, this, &TDLG_Text::MarkChanged);
    connect(ComboBox_TextName, &QComboBox::currentIndexChanged, this, &TDLG_Text::MarkChanged);
    connect(ComboBox_Position, &QComboBox::currentIndexChanged, this, &TDLG_Text::MarkChanged);
    for (QCheckBox *check : {CheckBox_MitSchatten, CheckBox_Hintergrund})
        connect(check, &QCheckBox::toggled, this, &TDLG_Text::MarkChanged);
    for (QSlider *bar : {TrackBar_TextSize, TrackBar_Transparenz, TrackBar_Abstand})
        connect(bar, &QSlider::valueChanged, this, &TDLG_Text::MarkChanged);
    connect(Button_OK, &QPushButton::clicked, this, &TDLG_Text::Button_OKClick);
    // Cancel stores no settings and leaves the remembered text as it was.
    connect(Button_Cancel, &QPushButton::clicked, this, &QDialog::reject);
    ConnectHelp(*this, Button_Help, help::Text);
    Timer1->setInterval(kRefreshInterval);
    connect(Timer1, &QTimer::timeout, this, &TDLG_Text::Timer1Timer);

    // Cleared because the first preview is drawn right here instead of waiting for a tick.
    FChangeMode = false;
    DrawPreview();
    // Called once by hand so the transparency controls match the "Hintergrund" box from the start
    // rather than after the first interval.
    Timer1Timer();
    Timer1->start();
    Memo_Text->setFocus();
    SetUpFixedDialog(*this);
}

// Lists the families that ListedFontFamilies keeps from the system's fonts and selects the one
// ChooseFontFamily picks for the stored name.
void TDLG_Text::FillFontList()
{
    const QStringList listed = ListedFontFamilies(QFontDatabase::families());
    ComboBox_TextName->addItems(listed);
    // If the chosen name is not in the list, indexOf gives -1 and the combo box shows no
    // selection.
    ComboBox_TextName->setCurrentIndex(int(listed.indexOf(ChooseFontFamily(listed, TextName))));
}

// Preview and OK both build their style here, so what the preview shows is what OK renders and
// stores; the transparency is read even while its bar is disabled.
TTextStyle TDLG_Text::CurrentStyle() const
{
    TTextStyle style;
    style.FontName = ComboBox_TextName->currentText();
    style.SizePoints = TrackBar_TextSize->value();
    style.Color = Shape_Textfarbe->Color();
    style.Shadow = CheckBox_MitSchatten->isChecked();
    style.ShadowColor = Shape_TextSchatten->Color();
    style.Background = CheckBox_Hintergrund->isChecked();
    style.BackgroundColor = Shape_Textgrund->Color();
    style.Transparency = TrackBar_Transparenz->value();
    style.Position = static_cast<TTextPosition>(ComboBox_Position->currentIndex());
    style.Distance = TrackBar_Abstand->value();
    return style;
}

const Bitmap *TDLG_Text::PreviewBitmap() const { return Image_Preview->Picture(); }

// setEnabled is called only when the state differs, so an idle tick touches no widget; edits
// within one interval, such as dragging the size bar across twenty values, cost one redraw.
void TDLG_Text::Timer1Timer()
{
    const bool background = CheckBox_Hintergrund->isChecked();
    for (QWidget *control : std::initializer_list<QWidget *>{TrackBar_Transparenz, Label_Transparenz, Label_TransparenzValue})
        if (control->isEnabled() != background)
            control->setEnabled(background);
    if (FChangeMode) {
        FChangeMode = false;
        DrawPreview();
    }
}

// Renders the trimmed text, the same trimming OK applies, onto the 32-bit picture through
// TextPreview at 240 × 289 and hands the preview a new shared bitmap.
void TDLG_Text::DrawPreview()
{
    Image_Preview->SetPicture(std::make_shared<const Bitmap>(
        TextPreview(FTextBitmap, TrimmedText(Memo_Text->toPlainText()), CurrentStyle(), kPreviewWidth, kPreviewHeight)));
}

void TDLG_Text::Button_OKClick()
{
    const QString text = TrimmedText(Memo_Text->toPlainText());
    // Text that TrimmedText reduces to nothing keeps the dialog open, shows an error, puts focus
    // back on the memo and stores nothing.
    if (text.isEmpty()) {
        MsgBox(QStringLiteral("Es wurde kein Text eingegeben!"), MsgKind::Error, MsgButtons::OK);
        Memo_Text->setFocus();
        return;
    }
    const TTextStyle style = CurrentStyle();
    RememberedText() = text;
    TextName = style.FontName;
    TextFarbe = FromQColor(style.Color);
    TextSchatten = FromQColor(style.ShadowColor);
    TextGrund = FromQColor(style.BackgroundColor);
    TextMitSchatten = style.Shadow;
    TextHintergrund = style.Background;
    TextSize = style.SizePoints;
    // Stored as an int; the constructor reads it back by comparing it with Top.
    TextPosition = int(style.Position);
    TextAbstand = style.Distance;
    TextTransparenz = style.Transparency;
    {
        // The busy cursor covers only the full-size render and ends before accept() closes the
        // dialog.
        TBusyCursor busy;
        RenderText(FTextBitmap, text, style);
    }
    accept();
}

}  // namespace lmk
