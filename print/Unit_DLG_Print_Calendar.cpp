// SPDX-License-Identifier: GPL-3.0-or-later
#include "print/Unit_DLG_Print_Calendar.h"

#include "imaging/FontList.h"
#include "imaging/PageRaster.h"
#include "imaging/Unit_Graph.h"
#include "imaging/Unit_Holidays.h"
#include "print/StoredChoices.h"
#include "shell/BusyCursor.h"
#include "shell/DialogWindow.h"
#include "shell/HelpContexts.h"
#include "shell/Unit_Var.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLinearGradient>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QToolButton>

namespace lmk {

namespace {

constexpr int kRegionWatchInterval = 300;  // ms between the checks of the region list
constexpr int kVisibleLines = 12;
constexpr int kFontListPoints = 10;

// The lines of the font list: each name in its own font, white, on the program's dark colours.
class TFontListDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // A selected line gets a vertical blue gradient, any other line a near-black fill; the text is
    // always white, in the line's own family at 10 pt.
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const QRect line = option.rect;
        if (option.state & QStyle::State_Selected) {
            QLinearGradient gradient(line.topLeft(), line.bottomLeft());
            gradient.setColorAt(0, QColor(36, 96, 122));
            gradient.setColorAt(1, QColor(39, 86, 107));
            painter->fillRect(line, gradient);
        } else {
            painter->fillRect(line, QColor(25, 25, 25));
        }
        const QString name = index.data().toString();
        painter->setFont(LineFont(name));
        painter->setPen(Qt::white);
        // A 1 px left indent keeps the text off the line's edge.
        painter->drawText(line.adjusted(1, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, name);
    }

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const QFontMetrics metrics(LineFont(index.data().toString()));
        // The height is the "Wg" bounding box of that family plus 2, so lines in large or tall
        // fonts get more room; the width is whatever the view gives.
        return {option.rect.width(), metrics.boundingRect(QStringLiteral("Wg")).height() + 2};
    }

private:
    static QFont LineFont(const QString &family)
    {
        QFont font(family);
        font.setPointSize(kFontListPoints);
        return font;
    }
};

}  // namespace

TDLG_Print_Calendar::TDLG_Print_Calendar(QWidget *owner, const Bitmap &picture, TAskJpegQuality askQuality, QDate today)
    : TPrintDialogFrame(owner, {.Title = QStringLiteral("Kalenderdruck"),
                                .Subtitle = QStringLiteral("Kalenderblatt mit Foto im DIN-A4- Format drucken"),
                                .Question = QStringLiteral("Soll die Seite jetzt gedruckt werden?"),
                                .HelpContext = help::PrintCalendar,
                                .HelpText = QStringLiteral("?"),
                                .WatchPrinter = false}),
      Label_Monat(Named(new QLabel(QStringLiteral("&Monat:"), this), "Label_Monat")),
      ComboBox_Monat(Named(new QComboBox(this), "ComboBox_Monat")),
      Label_Jahr(Named(new QLabel(QStringLiteral("&Jahr:"), this), "Label_Jahr")),
      ComboBox_Jahr(Named(new QComboBox(this), "ComboBox_Jahr")),
      CheckBox_Holis(Named(new QCheckBox(QStringLiteral("&Feiertage"), this), "CheckBox_Holis")),
      ComboBox_Region(Named(new QComboBox(this), "ComboBox_Region")),
      CheckBox_Weeks(Named(new QCheckBox(QStringLiteral("&Wochennummern"), this), "CheckBox_Weeks")),
      Label_Font(Named(new QLabel(QStringLiteral("Schrift&art:"), this), "Label_Font")),
      ComboBox_Font(Named(new QComboBox(this), "ComboBox_Font")),
      Label_Text(Named(new QLabel(QStringLiteral("Bild&text:"), this), "Label_Text")),
      Edit_Text(Named(new QLineEdit(this), "Edit_Text")),
      Button_TextUpdate(Named(new QToolButton(this), "Button_TextUpdate")),
      Button_Rotate_Left(Named(new QPushButton(QStringLiteral("Nach &links drehen"), this), "Button_Rotate_Left")),
      Button_Rotate_Right(Named(new QPushButton(QStringLiteral("Nach r&echts drehen"), this), "Button_Rotate_Right")),
      Button_Save(Named(new QPushButton(QStringLiteral("&Speichern"), this), "Button_Save")),
      FPhotoBitmap(picture),
      FPrintPage(NewPageRaster()),
      FAskQuality(std::move(askQuality))
{
    // The busy cursor covers the whole construction, including composing the first page and its
    // preview.
    TBusyCursor busy;
    // Rotations and the photo band work on this dialog's FPhotoBitmap, set to 32-bit pixels here.
    FPhotoBitmap.SetFormat(PixelFormat::pf32bit);
    Button_Help->setToolTip(QStringLiteral("Hilfe"));

    for (const char *month : kMonthNames)
        ComboBox_Monat->addItem(QString::fromUtf8(month));
    ComboBox_Region->addItems(HolidayRegionNames());
    ComboBox_Region->setMaxVisibleItems(kVisibleLines);
    ComboBox_Region->setAccessibleName(QStringLiteral("Region der Feiertage"));
    // The font box is editable so that a name can be typed, but NoInsert keeps typed names out of
    // the list; the typed text reaches Choices through currentText.
    ComboBox_Font->setEditable(true);
    ComboBox_Font->setInsertPolicy(QComboBox::NoInsert);
    ComboBox_Font->setMaxVisibleItems(kVisibleLines);
    ComboBox_Font->setItemDelegate(new TFontListDelegate(ComboBox_Font));
    Label_Monat->setBuddy(ComboBox_Monat);
    Label_Jahr->setBuddy(ComboBox_Jahr);
    Label_Font->setBuddy(ComboBox_Font);
    Label_Text->setBuddy(Edit_Text);
    ComboBox_Monat->setAccessibleName(QStringLiteral("Monat"));
    ComboBox_Jahr->setAccessibleName(QStringLiteral("Jahr"));
    ComboBox_Font->setAccessibleName(QStringLiteral("Schriftart"));
    Edit_Text->setAccessibleName(QStringLiteral("Bildtext"));
    Button_TextUpdate->setIcon(QIcon::fromTheme(QStringLiteral("view-refresh")));
    Button_TextUpdate->setText(QStringLiteral("↻"));
    Button_TextUpdate->setToolTip(QStringLiteral("Seite aktualisieren"));
    Button_TextUpdate->setAccessibleName(QStringLiteral("Seite aktualisieren"));
    Button_Rotate_Left->setToolTip(QStringLiteral("Bild um 90 Grad nach links drehen"));
    Button_Rotate_Right->setToolTip(QStringLiteral("Bild um 90 Grad nach rechts drehen"));
    Button_Save->setToolTip(QStringLiteral("Als JPEG-Datei speichern"));

    auto *form = new QFormLayout;
    form->addRow(Label_Monat, ComboBox_Monat);
    form->addRow(Label_Jahr, ComboBox_Jahr);
    form->addRow(CheckBox_Holis, ComboBox_Region);
    form->addRow(QString(), CheckBox_Weeks);
    form->addRow(Label_Font, ComboBox_Font);
    auto *textRow = new QHBoxLayout;
    textRow->addWidget(Edit_Text, 1);
    textRow->addWidget(Button_TextUpdate);
    form->addRow(Label_Text, textRow);
    auto *rotateRow = new QHBoxLayout;
    rotateRow->addWidget(Button_Rotate_Left);
    rotateRow->addWidget(Button_Rotate_Right);
    QVBoxLayout *choices = ChoicesArea();
    choices->addSpacing(8);
    choices->addLayout(form);
    choices->addLayout(rotateRow);
    choices->addWidget(Button_Save);

    FChangeLocked = true;
    const QStringList families = ListedFontFamilies(QFontDatabase::families());
    const TCalendarChoices stored = StoredCalendarChoices(families, today);
    ComboBox_Monat->setCurrentIndex(stored.Month - 1);
    for (int year : OfferedYears(today.year()))
        ComboBox_Jahr->addItem(QString::number(year));
    // The stored year is the year list's current-year entry, so this selects the second line.
    ComboBox_Jahr->setCurrentText(stored.Year);
    ComboBox_Font->addItems(families);
    // A stored family missing from the list gives index -1; setCurrentText then still puts the
    // name into the edit line.
    ComboBox_Font->setCurrentIndex(int(families.indexOf(stored.Font)));
    ComboBox_Font->setCurrentText(stored.Font);
    CheckBox_Holis->setChecked(stored.Holis);
    // StoredCalendarChoices has already replaced an out-of-range region with kDefaultRegion.
    ComboBox_Region->setCurrentIndex(stored.Region);
    CheckBox_Weeks->setChecked(stored.Weeks);
    Edit_Text->setText(stored.Text);
    FChangeLocked = false;

    for (QComboBox *box : {ComboBox_Monat, ComboBox_Jahr, ComboBox_Region, ComboBox_Font})
        connect(box, &QComboBox::currentIndexChanged, this, &TDLG_Print_Calendar::CalendarChanged);
    // A typed font name may leave the index unchanged, so finishing the edit also recomposes the
    // page.
    connect(ComboBox_Font->lineEdit(), &QLineEdit::editingFinished, this, &TDLG_Print_Calendar::CalendarChanged);
    // clicked, unlike toggled, fires only for the user, not for the setChecked calls above.
    for (QCheckBox *box : {CheckBox_Holis, CheckBox_Weeks})
        connect(box, &QCheckBox::clicked, this, &TDLG_Print_Calendar::CalendarChanged);
    // Edits to the picture text are not connected; the text reaches the page only through this
    // button or through another change.
    connect(Button_TextUpdate, &QToolButton::clicked, this, &TDLG_Print_Calendar::CalendarChanged);
    connect(Button_Rotate_Left, &QPushButton::clicked, this, [this] { Rotate(RotateFlipKind::TurnLeft); });
    connect(Button_Rotate_Right, &QPushButton::clicked, this, [this] { Rotate(RotateFlipKind::TurnRight); });
    connect(Button_Save, &QPushButton::clicked, this, &TDLG_Print_Calendar::Button_SaveClick);
    // The frame's timer keeps the region list enabled exactly while holidays are marked.
    Timer1->setInterval(kRegionWatchInterval);
    // This runs only on timeouts, so the region box keeps its initial enabled state for the first
    // 300 ms.
    connect(Timer1, &QTimer::timeout, this, [this] {
        if (ComboBox_Region->isEnabled() != CheckBox_Holis->isChecked())
            ComboBox_Region->setEnabled(CheckBox_Holis->isChecked());
    });
    Timer1->start();

    // Both bands are drawn into the one FPrintPage: the photo band here and on rotation, the
    // calendar band here and on every change.
    ComposePhotoBand(FPrintPage, FPhotoBitmap);
    ComposeCalendarBand(FPrintPage, Choices());
    DrawPreview();
    FinishLayout();
    ComboBox_Monat->setFocus();
}

TCalendarChoices TDLG_Print_Calendar::Choices() const
{
    // These are the controls' current values; Region can be -1 when no line is selected.
    return {.Month = ComboBox_Monat->currentIndex() + 1,
            .Year = ComboBox_Jahr->currentText(),
            .Holis = CheckBox_Holis->isChecked(),
            .Region = ComboBox_Region->currentIndex(),
            .Weeks = CheckBox_Weeks->isChecked(),
            .Font = ComboBox_Font->currentText(),
            .Text = Edit_Text->text()};
}

void TDLG_Print_Calendar::CalendarChanged()
{
    // While the lock is set, control changes do not recompose the page.
    if (FChangeLocked)
        return;
    // Only the calendar band is redrawn; the photo band in FPrintPage stays as last composed.
    ComposeCalendarBand(FPrintPage, Choices());
    DrawPreview();
}

void TDLG_Print_Calendar::Rotate(RotateFlipKind kind)
{
    TBusyCursor busy;
    // After turning the photo, only the photo band is recomposed; the calendar band is left as it
    // is.
    RotateFlip(FPhotoBitmap, kind);
    ComposePhotoBand(FPrintPage, FPhotoBitmap);
    DrawPreview();
}

void TDLG_Print_Calendar::DrawPreview()
{
    // Each preview is a new bitmap passed on as a shared_ptr, so the preview widget keeps it alive
    // while it shows it.
    auto preview = std::make_shared<Bitmap>(NewPreview());
    DrawPagePreview(FPrintPage, *preview);
    ShowPreview(std::move(preview));
}

void TDLG_Print_Calendar::Button_SaveClick()
{
    // The suggested name is the month line's text and the year's text joined by "_".
    const QString name = ComboBox_Monat->currentText() + '_' + ComboBox_Jahr->currentText();
    // The page is read when the file is written, so it is FPrintPage as last composed; text typed
    // without the update button is not in it.
    SavePageAsJpeg(this, QStringLiteral("Kalender speichern unter"), name, FAskQuality, [this] { return FPrintPage; });
}

void TDLG_Print_Calendar::StoreChoices()
{
    // The month and year are not stored; the next dialog starts again from `today`.
    CalendarHolis = CheckBox_Holis->isChecked();
    CalendarRegion = ComboBox_Region->currentIndex();
    CalendarWeeks = CheckBox_Weeks->isChecked();
    CalendarFont = ComboBox_Font->currentText();
    CalendarText = Edit_Text->text();
}

TPrintJobSpec TDLG_Print_Calendar::JobSpec()
{
    return {.Title = QStringLiteral("Lumikon-Kalenderdruck"),
            .Orientation = PageOrientation::Portrait,
            .Pages = 1,
            .ComposePage = [this](int, Bitmap &raster) { raster = FPrintPage; }};
}

}  // namespace lmk
