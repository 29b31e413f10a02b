// SPDX-License-Identifier: GPL-3.0-or-later
#include "scan/Unit_DLG_ScanDevice.h"

#include "controls/TScanAreaView.h"
#include "scan/SaneTransfer.h"
#include "shell/DialogWindow.h"
#include "shell/LMK_Utils.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <algorithm>
#include <cmath>

namespace lmk {

namespace {

// How often the progress bar follows the transfer.
constexpr int kProgressIntervalMs = 50;
// The progress bar counts in thousandths of the expected byte count.
constexpr int kProgressSteps = 1000;
constexpr int kOptionsWidth = 380;
const QString kAutomatic = QStringLiteral("Automatisch");

// True when the device feeds several pages in one acquisition (a document feeder is chosen).
bool FeedsSeveralPages(const TSaneDevice &device)
{
    // A missing Source option or a value that is not a string counts as one page. For example,
    // "Flatbed" gives false and "ADF Front" gives true.
    const std::optional<TOptionValue> source = device.Value(QByteArray(sane_option::Source));
    if (!source || !std::holds_alternative<QString>(*source))
        return false;
    return !std::get<QString>(*source).contains(QStringLiteral("flatbed"), Qt::CaseInsensitive);
}

// A number of an option with its unit, as a list entry shows it.
QString WithUnit(const TScanOption &option, double value)
{
    // A unit text is appended after a space; an empty unit adds nothing.
    const QString unit = option.UnitText();
    return OptionValueText(option, value) + (unit.isEmpty() ? QString() : ' ' + unit);
}

}  // namespace

// The dialog keeps a reference to the device, so the device must outlive it. BuildOptions creates
// the option controls from the device's current options.
TDLG_ScanDevice::TDLG_ScanDevice(TSaneDevice &device, QWidget *owner)
    : QDialog(owner),
      Image_Preview(Named(new TScanAreaView(this), "Image_Preview")),
      Button_Preview(Named(new QPushButton(QStringLiteral("&Vorschau"), this), "Button_Preview")),
      ScrollBox_Options(Named(new QScrollArea(this), "ScrollBox_Options")),
      ProgressBar_Transfer(Named(new QProgressBar(this), "ProgressBar_Transfer")),
      Label_Status(Named(new QLabel(this), "Label_Status")),
      Button_Scan(Named(new QPushButton(QStringLiteral("&Scannen"), this), "Button_Scan")),
      Button_Cancel(Named(new QPushButton(QStringLiteral("Abbrechen"), this), "Button_Cancel")),
      FDevice(device),
      FProgressTimer(new QTimer(this))
{
    setWindowTitle(QStringLiteral("Scanner: %1").arg(QString::fromUtf8(device.Name())));
    Image_Preview->setAccessibleName(QStringLiteral("Vorschau und Scanbereich"));
    Image_Preview->setToolTip(QStringLiteral("Ziehen Sie mit der Maus den Bereich auf, der gescannt werden soll."));
    Button_Preview->setToolTip(QStringLiteral("Die ganze Vorlage mit geringer Auflösung scannen und anzeigen"));
    ScrollBox_Options->setWidgetResizable(true);
    ScrollBox_Options->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ProgressBar_Transfer->setTextVisible(false);
    ProgressBar_Transfer->setAccessibleName(QStringLiteral("Fortschritt"));
    ProgressBar_Transfer->hide();
    // No default button: Return confirms a value typed into an option's field and must not
    // start a scan; "Scannen" has its key (Alt+S).
    for (QPushButton *button : {Button_Preview, Button_Scan, Button_Cancel})
        button->setAutoDefault(false);

    auto *left = new QVBoxLayout;
    left->addWidget(Image_Preview, 1);
    left->addWidget(Button_Preview);
    auto *top = new QHBoxLayout;
    top->addLayout(left, 1);
    top->addWidget(ScrollBox_Options, 1);
    auto *foot = new QHBoxLayout;
    foot->addWidget(Label_Status, 1);
    foot->addWidget(ProgressBar_Transfer, 1);
    foot->addWidget(Button_Scan);
    foot->addWidget(Button_Cancel);
    auto *column = new QVBoxLayout(this);
    column->addLayout(top, 1);
    column->addLayout(foot);

    connect(Button_Preview, &QPushButton::clicked, this, &TDLG_ScanDevice::Button_PreviewClick);
    connect(Button_Scan, &QPushButton::clicked, this, &TDLG_ScanDevice::Button_ScanClick);
    connect(Button_Cancel, &QPushButton::clicked, this, &TDLG_ScanDevice::reject);
    connect(Image_Preview, &TScanAreaView::AreaChanged, this, &TDLG_ScanDevice::SetAreaFromView);
    connect(FProgressTimer, &QTimer::timeout, this, &TDLG_ScanDevice::UpdateProgress);
    FProgressTimer->setInterval(kProgressIntervalMs);

    BuildOptions();
    // The dialog opens at least 760 by 560 pixels.
    resize(sizeHint().expandedTo(QSize(760, 560)));
}

TDLG_ScanDevice::~TDLG_ScanDevice() = default;

// FTransfer remains after a transfer ends, so Running decides; before the first transfer FTransfer
// is null and the result is false.
bool TDLG_ScanDevice::Transferring() const { return FTransfer && FTransfer->Running(); }

QWidget *TDLG_ScanDevice::OptionControl(const QByteArray &name) const
{
    const auto found = FControls.find(name);
    // Names without a control give null. The same applies to AutomaticControl below.
    return found != FControls.end() ? found->second.data() : nullptr;
}

QWidget *TDLG_ScanDevice::AutomaticControl(const QByteArray &name) const
{
    const auto found = FAutomatic.find(name);
    return found != FAutomatic.end() ? found->second.data() : nullptr;
}

// The bed is taken from the limits of the two top-left options, and only when both are millimetre
// ranges. For example, X 0..215.9 and Y 0..297 give the rectangle (0,0)-(215.9,297).
std::optional<QRectF> TDLG_ScanDevice::BedOf(const TSaneDevice &device)
{
    const TScanOption *x = device.Find(sane_option::TopLeftX);
    const TScanOption *y = device.Find(sane_option::TopLeftY);
    if (!x || !y || x->Unit != SANE_UNIT_MM || y->Unit != SANE_UNIT_MM || x->Constraint != TConstraint::Range ||
        y->Constraint != TConstraint::Range)
        return std::nullopt;
    return QRectF(QPointF(x->Min, y->Min), QPointF(x->Max, y->Max));
}

// The four current corner values form the area. Any missing or non-numeric value gives nullopt;
// the result may be empty when a bottom-right value is not beyond its top-left one.
std::optional<QRectF> TDLG_ScanDevice::AreaOf(const TSaneDevice &device)
{
    double values[4];
    const char *const names[4] = {sane_option::TopLeftX, sane_option::TopLeftY, sane_option::BottomRightX,
                                  sane_option::BottomRightY};
    for (int i = 0; i < 4; ++i) {
        const std::optional<TOptionValue> value = device.Value(QByteArray(names[i]));
        if (!value || !std::holds_alternative<double>(*value))
            return std::nullopt;
        values[i] = std::get<double>(*value);
    }
    return QRectF(QPointF(values[0], values[1]), QPointF(values[2], values[3]));
}

double TDLG_ScanDevice::PreviewResolution(const TScanOption &resolution)
{
    // A word list gives the smallest listed value at or above kPreviewDpi, otherwise the largest.
    // For example, words 300, 75, 150 are sorted to 75, 150, 300; a target of 100 picks 150 and a
    // target of 400 picks 300.
    if (resolution.Constraint == TConstraint::WordList && !resolution.Words.empty()) {
        std::vector<double> words = resolution.Words;
        std::sort(words.begin(), words.end());
        const auto above = std::lower_bound(words.begin(), words.end(), kPreviewDpi);
        return above != words.end() ? *above : words.back();
    }
    if (resolution.Constraint == TConstraint::Range) {
        // The target is clamped into the range and then rounded up to the next step counted from
        // Min, capped at Max. For example, Min 50, Max 1200, Quant 25 and a target of 110 give
        // ceil(60/25) = 3, so 125.
        double value = std::clamp(kPreviewDpi, resolution.Min, resolution.Max);
        if (resolution.Quant > 0)
            value = std::min(resolution.Max,
                             resolution.Min + std::ceil((value - resolution.Min) / resolution.Quant) * resolution.Quant);
        return value;
    }
    return kPreviewDpi;
}

// BuildOptions rebuilds the whole panel from the device's options and then refreshes the preview
// area. The old panel goes through deleteLater because a rebuild can run while an event of one of
// its controls is still being handled.
void TDLG_ScanDevice::BuildOptions()
{
    // Keeps the keyboard where it was: the control of the same option gets the focus back.
    QByteArray focused;
    for (const auto &[name, control] : FControls)
        if (control && control->hasFocus())
            focused = name;

    FControls.clear();
    FAutomatic.clear();
    if (QWidget *old = ScrollBox_Options->takeWidget())
        old->deleteLater();
    FOptionsPanel = new QWidget;
    auto *column = new QVBoxLayout(FOptionsPanel);

    QGroupBox *box = nullptr;
    QFormLayout *form = nullptr;
    QString group;
    for (const TScanOption &option : FDevice.Options()) {
        // Inactive options say nothing about this scan; arrays (gamma tables) need a curve
        // editor of their own and keep the device's values.
        if (!option.Active() || option.IsArray())
            continue;
        // A new group box starts whenever the group differs from the previous shown option's
        // group. A group that appears twice, split by another group, therefore gets two boxes.
        if (!box || option.Group != group) {
            group = option.Group;
            box = new QGroupBox(group.isEmpty() ? QStringLiteral("Einstellungen") : group, FOptionsPanel);
            form = new QFormLayout(box);
            column->addWidget(box);
        }
        QWidget *field = nullptr;
        QWidget *control = OptionWidget(option, field);
        control->setObjectName(QStringLiteral("Option_") + QString::fromUtf8(option.Name));
        control->setToolTip(option.Description);
        control->setAccessibleName(option.Title);
        control->setAccessibleDescription(option.Description);
        control->setEnabled(option.Settable() && !Transferring());
        FControls[option.Name] = control;

        // FAutomaticOn is the dialog's own record of options switched to automatic. It survives
        // rebuilds and sets the check box and the control's enabled state each time.
        if (option.Automatic() && option.Settable()) {
            auto *withAutomatic = new QWidget(box);
            auto *row = new QHBoxLayout(withAutomatic);
            row->setContentsMargins(0, 0, 0, 0);
            row->addWidget(field, 1);
            field = withAutomatic;
            auto *automatic = new QCheckBox(kAutomatic, withAutomatic);
            automatic->setObjectName(QStringLiteral("Automatic_") + QString::fromUtf8(option.Name));
            automatic->setAccessibleName(option.Title + QStringLiteral(": ") + kAutomatic);
            automatic->setToolTip(QStringLiteral("Der Scanner wählt „%1“ selbst.").arg(option.Title));
            row->addWidget(automatic);
            const QByteArray name = option.Name;
            const bool on = FAutomaticOn.count(name) != 0;
            automatic->setChecked(on);
            control->setEnabled(!on && !Transferring());
            connect(automatic, &QCheckBox::toggled, this, [this, name](bool checked) {
                if (checked) {
                    FAutomaticOn.insert(name);
                    Apply([this, name] { FDevice.SetAutomatic(name); });
                } else {
                    FAutomaticOn.erase(name);
                    // Unchecking makes no device call; the empty change only triggers the rebuild
                    // that enables the control again.
                    Apply([] {});
                }
            });
            FAutomatic[option.Name] = automatic;
        }
        // Check boxes and buttons carry their title themselves, so their rows get no separate
        // label.
        if (option.Type == SANE_TYPE_BOOL || option.Type == SANE_TYPE_BUTTON) {
            form->addRow(field);
        } else {
            auto *label = new QLabel(option.Title + ':', box);
            label->setToolTip(option.Description);
            label->setBuddy(control);
            form->addRow(label, field);
        }
    }
    column->addStretch(1);
    ScrollBox_Options->setWidget(FOptionsPanel);
    // Wide enough for every row with its unit and range, so only the height scrolls.
    ScrollBox_Options->setMinimumWidth(std::max(kOptionsWidth, FOptionsPanel->sizeHint().width() +
                                                                   ScrollBox_Options->verticalScrollBar()->sizeHint().width() +
                                                                   2 * ScrollBox_Options->frameWidth()));
    // If the focused option is no longer shown, OptionControl returns null and focus is not
    // restored.
    if (QWidget *control = OptionControl(focused))
        control->setFocus();
    ShowArea();
}

// The return value is the control that holds the value and receives focus and the label's buddy.
// field receives what goes into the form row, which may be a wrapper with a unit hint. Buttons and
// booleans get their own widgets; string lists and non-string word lists get a combo box;
// everything else gets a line edit.
QWidget *TDLG_ScanDevice::OptionWidget(const TScanOption &option, QWidget *&field)
{
    const QByteArray name = option.Name;
    const std::optional<TOptionValue> value = FDevice.Value(option);

    if (option.Type == SANE_TYPE_BUTTON) {
        auto *button = new QPushButton(option.Title);
        button->setAutoDefault(false);  // Return in a field must not press it
        connect(button, &QPushButton::clicked, this, [this, name] { Apply([this, name] { FDevice.Press(name); }); });
        field = button;
        return button;
    }
    if (option.Type == SANE_TYPE_BOOL) {
        auto *check = new QCheckBox(option.Title);
        // A missing value shows unchecked.
        check->setChecked(value && std::get<bool>(*value));
        connect(check, &QCheckBox::toggled, this,
                [this, name](bool on) { Apply([this, name, on] { FDevice.Set(name, on); }); });
        field = check;
        return check;
    }
    if (option.Constraint == TConstraint::StringList ||
        (option.Constraint == TConstraint::WordList && option.Type != SANE_TYPE_STRING)) {
        auto *combo = new QComboBox;
        if (option.Constraint == TConstraint::StringList) {
            for (const QString &entry : option.Strings)
                combo->addItem(SaneTranslated(entry.toUtf8().constData()), entry);
        } else {
            for (double word : option.Words)
                combo->addItem(WithUnit(option, word), word);
        }
        if (value) {
            const QVariant current = std::holds_alternative<QString>(*value) ? QVariant(std::get<QString>(*value))
                                                                              : QVariant(std::get<double>(*value));
            // findData gives -1 for a value not in the list, which leaves no entry selected.
            combo->setCurrentIndex(combo->findData(current));
        }
        // activated fires only for user choices, so the setCurrentIndex above does not write to
        // the device.
        connect(combo, &QComboBox::activated, this, [this, name, combo](int index) {
            const QVariant data = combo->itemData(index);
            const TOptionValue chosen = data.typeId() == QMetaType::QString ? TOptionValue(data.toString())
                                                                             : TOptionValue(data.toDouble());
            Apply([this, name, chosen] { FDevice.Set(name, chosen); });
        });
        field = combo;
        return combo;
    }
    // A number in a range (or free), or a free text: typed, checked when the typing ends.
    auto *edit = new QLineEdit;
    if (value)
        edit->setText(OptionValueText(option, *value));
    field = edit;
    // The hint reads, for example, "(0 – 215.9) mm". The focus proxy passes focus from the wrapper
    // and its label to the edit.
    if (!option.UnitText().isEmpty() || option.Constraint == TConstraint::Range) {
        field = new QWidget;
        auto *row = new QHBoxLayout(field);
        row->setContentsMargins(0, 0, 0, 0);
        row->addWidget(edit, 1);
        QString hint = option.UnitText();
        if (option.Constraint == TConstraint::Range)
            hint = QStringLiteral("(%1 – %2) %3").arg(OptionValueText(option, option.Min), OptionValueText(option, option.Max), hint);
        row->addWidget(new QLabel(hint.trimmed()));
        field->setFocusProxy(edit);
    }
    connect(edit, &QLineEdit::editingFinished, this, [this, name, edit] {
        // editingFinished also fires when focus leaves an unchanged field; isModified filters
        // those. Resetting it prevents the same text from being applied twice.
        if (!edit->isModified())
            return;
        edit->setModified(false);
        // The option is looked up anew because its limits may have changed since the field was
        // built.
        const TScanOption *current = FDevice.Find(name);
        if (!current)
            return;
        const std::variant<TOptionValue, QString> parsed = ParseOptionText(*current, edit->text());
        if (const QString *message = std::get_if<QString>(&parsed)) {
            const QString text = *message;
            // The field shows the device's value again before the message, so nothing wrong
            // stays on screen.
            Apply([] {});
            MsgBox(text, MsgKind::Error, MsgButtons::OK);
            return;
        }
        const TOptionValue chosen = std::get<TOptionValue>(parsed);
        Apply([this, name, chosen] { FDevice.Set(name, chosen); });
    });
    return edit;
}

// Apply runs the change and catches TScanError. The rebuild is queued rather than run directly, so
// controls are not deleted inside their own signal handler. The modal message box runs its own
// event loop, so the rebuild already shows the device's values while the message is open.
void TDLG_ScanDevice::Apply(const std::function<void()> &change)
{
    QString failure;
    try {
        change();
    } catch (const TScanError &error) {
        failure = error.Message();
    }
    // The controls are made anew after every change: the device may have adjusted the value,
    // shown or hidden other options or changed their limits.
    QTimer::singleShot(0, this, [this] { BuildOptions(); });
    if (!failure.isEmpty())
        MsgBox(failure, MsgKind::Error, MsgButtons::OK);
}

void TDLG_ScanDevice::ShowArea()
{
    const std::optional<QRectF> bed = BedOf(FDevice);
    const std::optional<QRectF> area = AreaOf(FDevice);
    // The preview view is usable only when both the bed and the area are known and no transfer
    // runs.
    Image_Preview->setEnabled(bed && area && !Transferring());
    if (!bed || !area)
        return;
    Image_Preview->SetBed(*bed);
    Image_Preview->SetArea(*area);
}

void TDLG_ScanDevice::SetAreaFromView(const QRectF &areaMm)
{
    // The corners are set in order; a failure stops the remaining sets, and Apply reports it.
    Apply([this, areaMm] {
        FDevice.Set(sane_option::TopLeftX, areaMm.left());
        FDevice.Set(sane_option::TopLeftY, areaMm.top());
        FDevice.Set(sane_option::BottomRightX, areaMm.right());
        FDevice.Set(sane_option::BottomRightY, areaMm.bottom());
    });
}

void TDLG_ScanDevice::Button_PreviewClick()
{
    if (Transferring())
        return;
    // The snapshot is restored in TransferEnded after the preview, or below if preparing the
    // preview fails.
    FBeforePreview = FDevice.Snapshot();
    try {
        // Each step applies only when the option exists and is active; the preview covers the
        // whole bed.
        if (const TScanOption *preview = FDevice.Find(sane_option::Preview); preview && preview->Active())
            FDevice.Set(sane_option::Preview, true);
        if (const TScanOption *resolution = FDevice.Find(sane_option::Resolution); resolution && resolution->Active())
            FDevice.Set(sane_option::Resolution, PreviewResolution(*resolution));
        if (const std::optional<QRectF> bed = BedOf(FDevice)) {
            FDevice.Set(sane_option::TopLeftX, bed->left());
            FDevice.Set(sane_option::TopLeftY, bed->top());
            FDevice.Set(sane_option::BottomRightX, bed->right());
            FDevice.Set(sane_option::BottomRightY, bed->bottom());
        }
    } catch (const TScanError &error) {
        // Here the options are rebuilt directly, not through Apply.
        FDevice.Restore(FBeforePreview);
        BuildOptions();
        MsgBox(error.Message(), MsgKind::Error, MsgButtons::OK);
        return;
    }
    RunTransfer(true);
}

void TDLG_ScanDevice::Button_ScanClick()
{
    if (Transferring())
        return;
    // The empty-area check applies only when the area is known; an unknown area passes.
    if (const std::optional<QRectF> area = AreaOf(FDevice); area && (area->width() <= 0 || area->height() <= 0)) {
        MsgBox(QStringLiteral("Der Scanbereich ist leer. Bitte ziehen Sie in der Vorschau einen Bereich auf "
                              "oder geben Sie eine Breite und Höhe größer als 0 an."),
               MsgKind::Error, MsgButtons::OK);
        return;
    }
    // Only real scans pass through here; previews never reach RememberChoices.
    TSaneDevice::RememberChoices(FDevice);
    RunTransfer(false);
}

void TDLG_ScanDevice::RunTransfer(bool preview)
{
    FPreviewRunning = preview;
    // Only a real scan with a feeder source runs as several pages; a preview always runs as one.
    FTransfer = std::make_unique<TScanTransfer>(FDevice, !preview && FeedsSeveralPages(FDevice));
    // A preview picture is moved into the view and stops the transfer after the first page. A real
    // picture is forwarded to OnPicture; when OnPicture is not set, the picture is dropped.
    FTransfer->OnPicture = [this, preview](int index, Bitmap &picture, bool &stop) {
        if (preview) {
            Image_Preview->SetPicture(std::move(picture));
            stop = true;
        } else if (OnPicture) {
            OnPicture(index, picture, stop);
        }
    };
    connect(FTransfer.get(), &TScanTransfer::Finished, this,
            [this](TScanTransfer::TOutcome outcome, const QString &message) { TransferEnded(int(outcome), message); });
    FTransfer->Start();
    Label_Status->setText(preview ? QStringLiteral("Vorschau wird gescannt...") : QStringLiteral("Es wird gescannt..."));
    SetBusy(true);
}

void TDLG_ScanDevice::TransferEnded(int outcome, const QString &message)
{
    // FPreviewRunning is read and cleared before anything else uses it.
    const bool preview = FPreviewRunning;
    FPreviewRunning = false;
    SetBusy(false);
    // Restoring before the rebuild makes the controls show the user's settings, not the preview's.
    if (preview)
        FDevice.Restore(FBeforePreview);
    BuildOptions();
    switch (TScanTransfer::TOutcome(outcome)) {
    case TScanTransfer::TOutcome::Done:
        Label_Status->clear();
        // Only a finished real scan closes the dialog; after a preview it stays open.
        if (!preview)
            accept();
        break;
    case TScanTransfer::TOutcome::Cancelled:
        Label_Status->setText(QStringLiteral("Abgebrochen."));
        break;
    case TScanTransfer::TOutcome::Failed:
        Label_Status->setText(QStringLiteral("Fehler beim Scannen."));
        MsgBox(message, MsgKind::Error, MsgButtons::OK);
        break;
    }
}

void TDLG_ScanDevice::UpdateProgress()
{
    if (!FTransfer)
        return;
    // For example, 2,000,000 bytes expected and 500,000 read give 250 of 1000. Reading more than
    // expected is capped at 1000.
    const std::int64_t expected = FTransfer->BytesExpected();
    if (expected <= 0) {
        ProgressBar_Transfer->setRange(0, 0);  // the length is unknown: a moving bar
        return;
    }
    ProgressBar_Transfer->setRange(0, kProgressSteps);
    ProgressBar_Transfer->setValue(int(std::min<std::int64_t>(kProgressSteps, FTransfer->BytesRead() * kProgressSteps / expected)));
}

void TDLG_ScanDevice::SetBusy(bool busy)
{
    ProgressBar_Transfer->setVisible(busy);
    ProgressBar_Transfer->setValue(0);
    if (busy)
        FProgressTimer->start();
    else
        FProgressTimer->stop();
    Button_Preview->setEnabled(!busy);
    Button_Scan->setEnabled(!busy);
    // Disabling the panel disables every option control at once.
    FOptionsPanel->setEnabled(!busy);
    Image_Preview->setEnabled(!busy);
    if (busy)
        Button_Cancel->setFocus();
}

void TDLG_ScanDevice::reject()
{
    // "Abbrechen" during a transfer stops the transfer; the dialog stays for another try.
    if (Transferring()) {
        // Cancel only asks the transfer to stop; Finished later arrives with Cancelled and
        // TransferEnded updates the dialog.
        FTransfer->Cancel();
        return;
    }
    QDialog::reject();
}

}  // namespace lmk
