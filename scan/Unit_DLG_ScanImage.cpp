// SPDX-License-Identifier: GPL-3.0-or-later
#include "scan/Unit_DLG_ScanImage.h"

#include "imaging/Bitmap.h"
#include "imaging/PictureFiles.h"
#include "shell/BusyCursor.h"
#include "shell/DialogWindow.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QFile>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <cmath>

namespace lmk {

namespace {

// Messages shared by several failure paths below; kImportFailed also heads the detailed run
// failures built by RunFailure.
const QString kImportFailed = QStringLiteral("Fehler beim Importieren!");
const QString kNoScanner = QStringLiteral("Es wurde kein Scanner gewählt.");
// The resolutions offered for a device that takes any value of a range.
constexpr int kCommonResolutions[] = {75, 100, 150, 200, 300, 400, 600, 1200};
// The first bytes of every PNG file.
const QByteArray kPngSignature("\x89PNG\r\n\x1a\n", 8);

// Every failure message of AcquireWIAImage goes through here, so with showMessages false the
// caller sees only the false result.
void ShowError(QWidget *owner, bool showMessages, const QString &text)
{
    if (showMessages)
        QMessageBox::critical(owner, QStringLiteral("Fehler"), text, QMessageBox::Ok);
}

// The German message for a run of scanimage that did not end well, with scanimage's own last
// word as the detail a helper can search for.
QString RunFailure(const TScanImageResult &result)
{
    // Two states get their own text because scanimage gave no useful output: it never ran, or it
    // died. Every other unsuccessful state, such as a nonzero exit code, falls through to the
    // general message.
    switch (result.State) {
    case TScanImageResult::TState::FailedToStart:
        return QStringLiteral("Das Programm „scanimage“ wurde nicht gefunden oder konnte nicht gestartet werden. "
                              "Bitte installieren Sie das Paket „sane-utils“.");
    case TScanImageResult::TState::Crashed:
        return kImportFailed + QStringLiteral("\n\nDas Programm „scanimage“ ist abgestürzt.");
    default:
        break;
    }
    const QString detail = result.LastErrorLine();
    // Without a last error line the message is kImportFailed alone; otherwise the detail follows
    // after a blank line.
    return detail.isEmpty() ? kImportFailed : kImportFailed + QStringLiteral("\n\n") + detail;
}

// Success needs both a normal finish and exit code 0. A finished run with code 1 counts as failed,
// and so do the cancelled, crashed and unstarted states.
bool Succeeded(const TScanImageResult &result)
{
    return result.State == TScanImageResult::TState::Finished && result.ExitCode == 0;
}

std::optional<double> ParseMm(const QString &text)
{
    bool ok = false;
    const double value = QString(text.trimmed()).replace(',', '.').toDouble(&ok);
    return ok && std::isfinite(value) ? std::optional(value) : std::nullopt;
}

QString MmText(double value) { return QString::number(value, 'g', 6).replace('.', ','); }

}  // namespace

TDLG_ScanImageDevices::TDLG_ScanImageDevices(QWidget *owner, const std::vector<TScanImageDevice> &devices)
    : QDialog(owner),
      ListBox_Devices(Named(new QListWidget(this), "ListBox_Devices")),
      Button_OK(Named(new QPushButton(QStringLiteral("OK"), this), "Button_OK")),
      Button_Cancel(Named(new QPushButton(QStringLiteral("Abbrechen"), this), "Button_Cancel")),
      FDevices(devices)
{
    setWindowTitle(QStringLiteral("Gerät auswählen"));
    auto *label = new QLabel(QStringLiteral("&Wählen Sie das Gerät, mit dem gescannt werden soll:"), this);
    label->setBuddy(ListBox_Devices);
    ListBox_Devices->setAccessibleName(QStringLiteral("Geräte"));
    for (const TScanImageDevice &device : FDevices)
        ListBox_Devices->addItem(device.Title());
    // With no device the list holds one line that cannot be selected, and OK stays disabled, so
    // the dialog can only be cancelled.
    if (FDevices.empty()) {
        auto *none = new QListWidgetItem(QStringLiteral("Es wurde kein Gerät gefunden."), ListBox_Devices);
        none->setFlags(Qt::NoItemFlags);
    } else {
        // Preselecting the first row lets OK work at once, without a click.
        ListBox_Devices->setCurrentRow(0);
    }
    Button_OK->setEnabled(!FDevices.empty());
    Button_OK->setDefault(true);
    connect(Button_OK, &QPushButton::clicked, this, &QDialog::accept);
    connect(Button_Cancel, &QPushButton::clicked, this, &QDialog::reject);
    // A double-click accepts like OK, but not on the placeholder line of an empty list, which
    // would leave Chosen without a device.
    connect(ListBox_Devices, &QListWidget::itemDoubleClicked, this, [this] {
        if (!FDevices.empty())
            accept();
    });
    auto *column = new QVBoxLayout(this);
    column->addWidget(label);
    column->addWidget(ListBox_Devices);
    column->addLayout(FootButtonRow({Button_OK, Button_Cancel}));
    ListBox_Devices->setFocus();
    // Called last, after the layout is complete, because it sizes the dialog from that layout and
    // then centres it.
    SetUpFixedDialog(*this);
}

const TScanImageDevice &TDLG_ScanImageDevices::Chosen() const
{
    // A current row of -1 is read as the first device. The caller asks only after OK, and OK needs
    // a non-empty list.
    return FDevices.at(std::size_t(std::max(0, ListBox_Devices->currentRow())));
}

TDLG_ScanImageSettings::TDLG_ScanImageSettings(QWidget *owner, const TScanImageDevice &device,
                                               const TScanImageCaps &caps)
    : QDialog(owner),
      ComboBox_Mode(Named(new QComboBox(this), "ComboBox_Mode")),
      ComboBox_Resolution(Named(new QComboBox(this), "ComboBox_Resolution")),
      Edit_Left(Named(new QLineEdit(this), "Edit_Left")),
      Edit_Top(Named(new QLineEdit(this), "Edit_Top")),
      Edit_Width(Named(new QLineEdit(this), "Edit_Width")),
      Edit_Height(Named(new QLineEdit(this), "Edit_Height")),
      Button_Scan(Named(new QPushButton(QStringLiteral("&Scannen"), this), "Button_Scan")),
      Button_Cancel(Named(new QPushButton(QStringLiteral("Abbrechen"), this), "Button_Cancel")),
      FDevice(device.Name),
      FCaps(caps)
{
    setWindowTitle(QStringLiteral("Scannen mit %1").arg(device.Title()));
    ComboBox_Mode->addItems(caps.Modes);
    // Selects the device's present mode when it is among the offered ones.
    ComboBox_Mode->setCurrentText(caps.Mode);
    ComboBox_Mode->setEnabled(!caps.Modes.isEmpty());
    // Editable, so a value that is not in the list can be typed; CheckEntries decides whether the
    // device takes it.
    ComboBox_Resolution->setEditable(true);
    if (!caps.Resolutions.empty()) {
        for (int value : caps.Resolutions)
            ComboBox_Resolution->addItem(QString::number(value));
    } else {
        // A device with only a range gets the common values inside it: for 50 to 600 dpi the list
        // runs from 75 to 600.
        for (int value : kCommonResolutions)
            if (value >= caps.ResolutionMin && value <= caps.ResolutionMax)
                ComboBox_Resolution->addItem(QString::number(value));
    }
    // A resolution of 0 or less means the device offers none. The box is then empty and disabled,
    // and CheckEntries skips it.
    ComboBox_Resolution->setCurrentText(caps.Resolution > 0 ? QString::number(caps.Resolution) : QString());
    ComboBox_Resolution->setEnabled(caps.Resolution > 0);
    // Without an area the four fields show 0 and are disabled.
    const QRectF area = caps.Area.value_or(QRectF());
    Edit_Left->setText(MmText(area.left()));
    Edit_Top->setText(MmText(area.top()));
    Edit_Width->setText(MmText(area.width()));
    Edit_Height->setText(MmText(area.height()));
    for (QLineEdit *edit : {Edit_Left, Edit_Top, Edit_Width, Edit_Height})
        edit->setEnabled(caps.Area.has_value());

    auto *form = new QFormLayout;
    const auto row = [&](const char *text, QWidget *field) {
        auto *label = new QLabel(QString::fromUtf8(text), this);
        label->setBuddy(field);
        // The screen-reader name is the label without its mnemonic ampersand and colon: "&Modus:"
        // becomes "Modus".
        field->setAccessibleName(label->text().remove('&').remove(':'));
        form->addRow(label, field);
    };
    row("&Modus:", ComboBox_Mode);
    row("&Auflösung (dpi):", ComboBox_Resolution);
    row("&Links (mm):", Edit_Left);
    row("&Oben (mm):", Edit_Top);
    row("&Breite (mm):", Edit_Width);
    row("&Höhe (mm):", Edit_Height);
    Button_Scan->setDefault(true);
    connect(Button_Scan, &QPushButton::clicked, this, &TDLG_ScanImageSettings::Button_ScanClick);
    connect(Button_Cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto *column = new QVBoxLayout(this);
    column->addLayout(form);
    column->addLayout(FootButtonRow({Button_Scan, Button_Cancel}));
    SetUpFixedDialog(*this);
}

std::variant<TScanImageRequest, QString> TDLG_ScanImageSettings::CheckEntries(
    const TScanImageCaps &caps, const QString &device, const QString &mode, const QString &resolution,
    const QString &left, const QString &top, const QString &width, const QString &height)
{
    TScanImageRequest request;
    request.Device = device;
    // A mode the device does not list leaves Mode empty instead of passing the unknown text on.
    request.Mode = caps.Modes.contains(mode) ? mode : QString();
    if (caps.Resolution > 0) {
        bool ok = false;
        const int dpi = resolution.trimmed().toInt(&ok);
        // A device with a list accepts only its listed values. A device with a range accepts any
        // whole number from min to max inclusive. toInt fails on "300.5" or an empty box.
        const bool allowed = !caps.Resolutions.empty()
                                 ? std::find(caps.Resolutions.begin(), caps.Resolutions.end(), dpi) != caps.Resolutions.end()
                                 : dpi >= caps.ResolutionMin && dpi <= caps.ResolutionMax;
        // The message matches the kind of limit: for a range it names the bounds, for a list it
        // says only that the value is not offered.
        if (!ok || !allowed)
            return caps.Resolutions.empty()
                       ? QStringLiteral("Die Auflösung muss eine ganze Zahl von %1 bis %2 dpi sein.")
                             .arg(caps.ResolutionMin)
                             .arg(caps.ResolutionMax)
                       : QStringLiteral("Diese Auflösung bietet das Gerät nicht an.");
        request.Resolution = dpi;
    }
    // The area is checked only when the device reports a bed; otherwise AreaMm stays unset,
    // whatever the fields hold.
    if (caps.Bed) {
        const std::optional<double> l = ParseMm(left), t = ParseMm(top), w = ParseMm(width), h = ParseMm(height);
        if (!l || !t || !w || !h)
            return QStringLiteral("Bitte geben Sie den Scanbereich in Millimetern als Zahlen an.");
        // Zero or negative sizes are refused before the bed check.
        if (*w <= 0 || *h <= 0)
            return QStringLiteral("Der Scanbereich ist leer. Bitte geben Sie eine Breite und Höhe größer als 0 an.");
        const QRectF area(*l, *t, *w, *h);
        const QRectF &bed = *caps.Bed;
        // The area must lie wholly inside the bed, edges included. With a bed of 0, 0, 210 × 297
        // mm, left 10 and width 205 give a right edge of 215 > 210, so the entry is refused.
        if (area.left() < bed.left() || area.top() < bed.top() || area.right() > bed.left() + bed.width() ||
            area.bottom() > bed.top() + bed.height())
            return QStringLiteral("Der Scanbereich liegt außerhalb der Vorlagenfläche (%1 × %2 mm).")
                .arg(MmText(bed.width()), MmText(bed.height()));
        request.AreaMm = area;
    }
    // Reached only when every check passed. Otherwise the first failing check's message is
    // returned, checked in the order resolution, numbers, size, bed.
    return request;
}

void TDLG_ScanImageSettings::Button_ScanClick()
{
    // Reads all fields at the moment of the click. On an error the dialog stays open so the user
    // can correct the entry.
    const auto checked = CheckEntries(FCaps, FDevice, ComboBox_Mode->currentText(), ComboBox_Resolution->currentText(),
                                      Edit_Left->text(), Edit_Top->text(), Edit_Width->text(), Edit_Height->text());
    if (const QString *message = std::get_if<QString>(&checked)) {
        QMessageBox::critical(this, QStringLiteral("Fehler"), *message, QMessageBox::Ok);
        return;
    }
    // FRequest is set only on this path, which is why Request is meaningful only after the dialog
    // was accepted.
    FRequest = std::get<TScanImageRequest>(checked);
    accept();
}

bool AcquireWIAImage(Bitmap *target, bool showMessages, QWidget *owner)
{
    // A null target fails at once, before any program runs, and shows no message.
    if (!target)
        return false;

    const TScanImageResult listed =
        RunScanImage(owner, ScanImageListArguments(), QStringLiteral("Scanner werden gesucht..."));
    // A cancelled search ends quietly; only real failures reach ShowError.
    if (listed.State == TScanImageResult::TState::Cancelled)
        return false;
    if (!Succeeded(listed)) {
        ShowError(owner, showMessages, RunFailure(listed));
        return false;
    }
    // The chooser is shown for any number of listed devices, including one or none.
    TDLG_ScanImageDevices chooser(owner, ParseScanImageDevices(listed.Output));
    if (chooser.exec() != QDialog::Accepted)
        return false;
    const TScanImageDevice device = chooser.Chosen();
    // The user may pick a listed device that is not a scanner. It is refused before its options
    // are read.
    if (!device.IsScanner()) {
        ShowError(owner, showMessages, kNoScanner);
        return false;
    }

    // Asks scanimage to describe this device; the parsed output gives the modes, resolutions and
    // area that the settings dialog offers.
    const TScanImageResult described = RunScanImage(owner, {QStringLiteral("-d"), device.Name, QStringLiteral("--help")},
                                                    QStringLiteral("Die Einstellungen des Geräts werden gelesen..."));
    if (described.State == TScanImageResult::TState::Cancelled)
        return false;
    // scanimage ends well even when it cannot open the device (only its general help follows);
    // the device's own options are the sign that it answered.
    if (!Succeeded(described) || !described.Output.contains(QStringLiteral("Options specific to device"))) {
        ShowError(owner, showMessages, RunFailure(described));
        return false;
    }
    // The settings dialog builds and checks the request; after acceptance, settings.Request()
    // carries it.
    TDLG_ScanImageSettings settings(owner, device, ParseScanImageHelp(described.Output));
    if (settings.exec() != QDialog::Accepted)
        return false;

    // A private folder (only the user may enter it) holds the file; it goes with the folder on
    // every path, so no file of the user's is ever overwritten or removed.
    const QTemporaryDir folder;
    // Without a temporary folder there is nowhere to put the scan, so no scan is run.
    if (!folder.isValid()) {
        ShowError(owner, showMessages, kImportFailed);
        return false;
    }
    // scanimage is told to write to this path, and the extension follows the format it is asked
    // for.
    const QString fileName = folder.filePath(QStringLiteral("scan.") + QString::fromLatin1(kScanImageFormat));
    const TScanImageResult scanned = RunScanImage(owner, ScanImageScanArguments(settings.Request(), fileName),
                                                  QStringLiteral("Es wird gescannt..."));
    if (scanned.State == TScanImageResult::TState::Cancelled)
        return false;
    if (!Succeeded(scanned)) {
        ShowError(owner, showMessages, RunFailure(scanned));
        return false;
    }
    QFile file(fileName);
    // A file that cannot be opened or is empty counts as a failed import, even though scanimage
    // exited with 0.
    if (!file.open(QIODevice::ReadOnly) || file.size() == 0) {
        ShowError(owner, showMessages, kImportFailed);
        return false;
    }
    // A file that does not start with the PNG signature means the device wrote another format,
    // which gets its own message.
    if (file.read(kPngSignature.size()) != kPngSignature) {
        ShowError(owner, showMessages,
                  QStringLiteral("Gerät unterstützt das Format \"%1\" nicht!").arg(QString::fromLatin1(kScanImageFormat)));
        return false;
    }
    // The check read only the first bytes; DecodePngFile gets the file by name.
    file.close();
    try {
        // The busy cursor covers only the decoding and is restored even when DecodePngFile throws.
        // target is assigned only when decoding returns, so a failure leaves it unchanged.
        TBusyCursor busy;
        *target = DecodePngFile(fileName);
    } catch (const std::exception &) {
        ShowError(owner, showMessages, kImportFailed);
        return false;
    }
    // Returns true only after the picture is in target. The temporary folder and its file are
    // removed as the function returns.
    return true;
}

}  // namespace lmk
