// SPDX-License-Identifier: GPL-3.0-or-later
#include "editing/Unit_DLG_Resolution.h"

#include "controls/TLMKDsgGroupBox.h"
#include "imaging/Bitmap.h"
#include "shell/BusyCursor.h"
#include "shell/DialogWindow.h"
#include "shell/HelpContexts.h"
#include "shell/LMK_Utils.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <algorithm>
#include <cmath>

namespace lmk {

namespace {

// The three entries of the interpolation combo box; ModeFor compares the combo's current text
// against these same constants, so an entry renamed here is still mapped to its mode.
const QString kHighQuality = QStringLiteral("HighQuality");
const QString kHighQualityBicubic = QStringLiteral("HighQualityBicubic");
const QString kHighQualityBilinear = QStringLiteral("HighQualityBilinear");

// Digits beyond this stop adding up: far above every size a picture can have, and far enough
// below the 64-bit limit that neither the next digit nor a product with a picture side overflows.
constexpr std::int64_t kParseCeiling = std::int64_t(1) << 40;

// Long enough for every size a picture can have, so a typed size is never cut off from view.
constexpr int kEditWidth = 110;

// True when a picture could have a side this long at all.
bool PossibleSide(std::int64_t side) { return Bitmap::FitsInMemory(side, 1); }

}  // namespace

// Builds the number digit by digit from the left, for example "305" gives 3, then 30 + 0 = 30,
// then 300 + 5 = 305. The dialog's validator lets an empty edit through, and this function is
// static, so both the empty case and non-digits are handled here.
std::optional<std::int64_t> TDLG_Resolution::ParseSize(const QString &text)
{
    if (text.isEmpty())
        return std::nullopt;
    std::int64_t value = 0;
    for (const QChar c : text) {
        // Only ASCII digits count, so a sign, a space or a Unicode digit of another script makes
        // the whole entry nullopt.
        if (c < u'0' || c > u'9')
            return std::nullopt;
        // Clamping at every step keeps the value at most 2^40, so the next value * 10 + 9 stays
        // far inside 64 bits however many digits follow.
        value = std::min(value * 10 + (c.unicode() - u'0'), kParseCeiling);
    }
    return value;
}

// The typed side is checked first, so the product typed * otherSide is only formed for a side some
// picture could have. For an 800 x 600 picture, typing width 400 gives 400 * 600 / 800 = 300. With
// nearbyint in the default rounding mode, 7.5 becomes 8 and 12.5 becomes 12.
std::optional<std::int64_t> TDLG_Resolution::CoupledSize(std::int64_t typed, int ownSide, int otherSide)
{
    if (!PossibleSide(typed))
        return std::nullopt;
    // Round (halves to even) without the narrowing to int, which a long side would overflow.
    const auto result = std::int64_t(std::nearbyint(FDiv(double(typed * otherSide), double(ownSide))));
    // The result is checked on its own because a narrow, tall picture multiplies the typed side. A
    // 1 x 1000 picture turns width 5 into height 5000.
    if (!PossibleSide(result))
        return std::nullopt;
    return result;
}

// Width is parsed before height, and both are parsed before any range check. Width "0" with height
// "abc" therefore reports NotANumber, not TooSmall.
TDLG_Resolution::TSizeCheck TDLG_Resolution::CheckSize(const QString &widthText, const QString &heightText)
{
    const std::optional<std::int64_t> width = ParseSize(widthText);
    if (!width)
        return TSizeCheck::NotANumber;
    const std::optional<std::int64_t> height = ParseSize(heightText);
    if (!height)
        return TSizeCheck::NotANumber;
    // ParseSize never yields a negative value, so in practice this case is an entry of 0.
    if (*width <= 0 || *height <= 0)
        return TSizeCheck::TooSmall;
    // A digit string clamped at the parse ceiling ends up here, so it is refused as too large.
    if (!Bitmap::FitsInMemory(*width, *height))
        return TSizeCheck::TooLarge;
    return TSizeCheck::Accepted;
}

// Accepted has no message and gives an empty string; Button_OKClick only calls this for a refused
// size.
QString TDLG_Resolution::CheckMessage(TSizeCheck check)
{
    switch (check) {
    case TSizeCheck::NotANumber: return QStringLiteral("Die angegebenen Werte sind fehlerhaft!");
    case TSizeCheck::TooSmall: return QStringLiteral("Die neuen Abmessungen sind zu klein!");
    case TSizeCheck::TooLarge: return QStringLiteral("Die neuen Abmessungen sind zu groß!");
    case TSizeCheck::Accepted: break;
    }
    return QString();
}

InterpolationMode TDLG_Resolution::ModeFor(const QString &entry)
{
    if (entry == kHighQualityBicubic)
        return InterpolationMode::HighQualityBicubic;
    if (entry == kHighQualityBilinear)
        return InterpolationMode::HighQualityBilinear;
    return InterpolationMode::HighQuality;
}

TDLG_Resolution::TDLG_Resolution(QWidget *owner, Bitmap &picture)
    : QDialog(owner),
      Label_Width(Named(new QLabel(QStringLiteral("&Breite:"), this), "Label_Width")),
      Edit_Width(Named(new QLineEdit(this), "Edit_Width")),
      Label_Height(Named(new QLabel(QStringLiteral("&Höhe:"), this), "Label_Height")),
      Edit_Height(Named(new QLineEdit(this), "Edit_Height")),
      CheckBox_Proportional(
          Named(new QCheckBox(QStringLiteral("&Proportionen beibehalten"), this), "CheckBox_Proportional")),
      Label_InterpolationMode(
          Named(new QLabel(QStringLiteral("&Interpolationsmodus:"), this), "Label_InterpolationMode")),
      ComboBox_InterpolationMode(Named(new QComboBox(this), "ComboBox_InterpolationMode")),
      Button_OK(Named(new QPushButton(QStringLiteral("&Übernehmen"), this), "Button_OK")),
      Button_Cancel(Named(new QPushButton(QStringLiteral("Abbrechen"), this), "Button_Cancel")),
      Button_Help(Named(new QPushButton(QStringLiteral("?"), this), "Button_Help")),
      FBitmap(picture)
{
    setWindowTitle(QStringLiteral("Bildgröße ändern"));
    setFont(DialogFont());

    // The pattern accepts the empty string, so clearing an edit is allowed while typing and is
    // reported as NotANumber only on OK.
    const auto *digitsOnly = new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), this);
    for (QLineEdit *edit : {Edit_Width, Edit_Height}) {
        edit->setValidator(digitsOnly);
        edit->setFixedWidth(kEditWidth);
        edit->setAlignment(Qt::AlignRight);
    }
    // These texts are set before the textChanged connections exist, so filling the edits does not
    // run Couple.
    Edit_Width->setText(QString::number(FBitmap.Width()));
    Edit_Height->setText(QString::number(FBitmap.Height()));
    Label_Width->setBuddy(Edit_Width);
    Label_Height->setBuddy(Edit_Height);
    CheckBox_Proportional->setChecked(true);
    ComboBox_InterpolationMode->addItems({kHighQuality, kHighQualityBicubic, kHighQualityBilinear});
    ComboBox_InterpolationMode->setEditable(false);
    // Bicubic is preselected; ModeFor falls back to HighQuality for any text it does not know.
    ComboBox_InterpolationMode->setCurrentText(kHighQualityBicubic);
    Label_InterpolationMode->setBuddy(ComboBox_InterpolationMode);

    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(10);
    grid->addWidget(Label_Width, 0, 0);
    grid->addWidget(Edit_Width, 0, 1, Qt::AlignLeft);
    grid->addWidget(Label_Height, 1, 0);
    grid->addWidget(Edit_Height, 1, 1, Qt::AlignLeft);
    grid->addWidget(CheckBox_Proportional, 2, 1);
    grid->addWidget(Label_InterpolationMode, 3, 0);
    grid->addWidget(ComboBox_InterpolationMode, 3, 1);
    grid->setColumnStretch(1, 1);

    Button_OK->setDefault(true);
    QHBoxLayout *buttonRow = FootButtonRow({Button_OK, Button_Cancel, Button_Help});

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(12, 12, 12, 12);
    column->setSpacing(14);
    column->addLayout(grid);
    column->addLayout(buttonRow);

    // The proportion is taken from the picture as it is when the dialog opens. FBitmap changes
    // only on OK, so typing in the edits never alters the ratio used for coupling.
    const int width = FBitmap.Width();
    const int height = FBitmap.Height();
    connect(Edit_Width, &QLineEdit::textChanged, this, [=, this] { Couple(Edit_Width, Edit_Height, width, height); });
    // The same Couple is used for the height edit with the roles swapped: height drives width
    // through height / width.
    connect(Edit_Height, &QLineEdit::textChanged, this, [=, this] { Couple(Edit_Height, Edit_Width, height, width); });
    connect(Button_OK, &QPushButton::clicked, this, &TDLG_Resolution::Button_OKClick);
    connect(Button_Cancel, &QPushButton::clicked, this, &QDialog::reject);
    ConnectHelp(*this, Button_Help, help::Resolution);

    setTabOrder(Edit_Width, Edit_Height);
    setTabOrder(Edit_Height, CheckBox_Proportional);
    setTabOrder(CheckBox_Proportional, ComboBox_InterpolationMode);
    setTabOrder(ComboBox_InterpolationMode, Button_OK);
    setTabOrder(Button_OK, Button_Cancel);
    setTabOrder(Button_Cancel, Button_Help);
    // Width has the focus with its text selected, so typing a new number replaces the old size
    // instead of appending to it.
    Edit_Width->setFocus();
    Edit_Width->selectAll();
    SetUpFixedDialog(*this);
}

// setText on the other edit emits its textChanged too, but that edit lacks the focus, so the
// second call returns at once and the two edits never drive each other in a loop.
void TDLG_Resolution::Couple(QLineEdit *typed, QLineEdit *other, int ownSide, int otherSide)
{
    // Only the edit the user types into drives: the text set here changes an edit without
    // the focus, which therefore does not drive back.
    if (!CheckBox_Proportional->isChecked() || !typed->hasFocus())
        return;
    // An empty or non-numeric entry leaves the other edit as it stands, which keeps the last
    // coupled value while the user clears and retypes.
    const std::optional<std::int64_t> value = ParseSize(typed->text());
    if (!value)
        return;
    if (const std::optional<std::int64_t> coupled = CoupledSize(*value, ownSide, otherSide))
        other->setText(QString::number(*coupled));
}

void TDLG_Resolution::Button_OKClick()
{
    // On a refusal the dialog stays open with the user's entries, so they can be corrected.
    const TSizeCheck check = CheckSize(Edit_Width->text(), Edit_Height->text());
    if (check != TSizeCheck::Accepted) {
        MsgBox(CheckMessage(check), MsgKind::Error, MsgButtons::OK);
        return;
    }
    {
        // The busy cursor lives only for the resize and is restored before accept closes the
        // dialog.
        TBusyCursor busy;
        // CheckSize has already parsed both texts successfully, so both optionals hold values
        // here.
        ResizeHighQuality(FBitmap, int(*ParseSize(Edit_Width->text())), int(*ParseSize(Edit_Height->text())), false,
                          ModeFor(ComboBox_InterpolationMode->currentText()));
    }
    accept();
}

}  // namespace lmk
