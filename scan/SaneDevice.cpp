// SPDX-License-Identifier: GPL-3.0-or-later
#include "scan/SaneDevice.h"

#include "scan/MessageCatalog.h"

#include <QLocale>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace lmk {

namespace {

// Numbers typed for an option are compared with its limits with this much room, so a value
// shown rounded (a fixed-point limit like 215,9 mm) can be typed back as shown.
constexpr double kTolerance = 1e-4;
// Digits after the comma a fixed-point value is shown with.
constexpr int kFixedDecimals = 2;

// Holds one snapshot per device name, as Snapshot builds it, shared by every TSaneDevice and kept
// for the rest of the program; the function-local static is created on first use, so it needs no
// set-up order.
std::map<QByteArray, std::vector<std::pair<QByteArray, TOptionValue>>> &RememberedChoices()
{
    static std::map<QByteArray, std::vector<std::pair<QByteArray, TOptionValue>>> choices;
    return choices;
}

// Integer options are rounded to the nearest whole number; fixed-point values get two decimals,
// then trailing zeros and a bare point are cut and the point becomes a comma: 215.9 gives
// "215.90", then "215,9", and 300.0 gives "300.00", then "300". The contains('.') test stops the
// loop before it eats zeros of the integer part.
QString NumberText(const TScanOption &option, double value)
{
    if (option.Type == SANE_TYPE_INT)
        return QString::number(std::llround(value));
    QString text = QString::number(value, 'f', kFixedDecimals);
    while (text.contains('.') && (text.endsWith('0') || text.endsWith('.')))
        text.chop(1);
    return text.replace('.', ',');
}

// Uses an absolute margin of kTolerance for limits up to 1 and a relative one above that: for b =
// 300 any a within 0.03 counts as equal.
bool Near(double a, double b) { return std::fabs(a - b) <= kTolerance * std::max(1.0, std::fabs(b)); }

}  // namespace

// Any status not named in the switch gets the generic message with its numeric code.
QString SaneStatusText(SANE_Status status)
{
    switch (status) {
    case SANE_STATUS_GOOD: return QStringLiteral("Erfolgreich.");
    case SANE_STATUS_UNSUPPORTED: return QStringLiteral("Der Scanner unterstützt diesen Vorgang nicht.");
    case SANE_STATUS_CANCELLED: return QStringLiteral("Der Vorgang wurde abgebrochen.");
    case SANE_STATUS_DEVICE_BUSY: return QStringLiteral("Der Scanner ist belegt. Bitte versuchen Sie es später erneut.");
    case SANE_STATUS_INVAL: return QStringLiteral("Der Scanner hat eine ungültige Angabe zurückgewiesen.");
    case SANE_STATUS_EOF: return QStringLiteral("Es sind keine weiteren Bilddaten vorhanden.");
    case SANE_STATUS_JAMMED: return QStringLiteral("Im Dokumenteneinzug ist das Papier gestaut.");
    case SANE_STATUS_NO_DOCS: return QStringLiteral("Im Dokumenteneinzug liegen keine Vorlagen.");
    case SANE_STATUS_COVER_OPEN: return QStringLiteral("Der Deckel des Scanners ist geöffnet.");
    case SANE_STATUS_IO_ERROR: return QStringLiteral("Bei der Verbindung zum Scanner ist ein Fehler aufgetreten.");
    case SANE_STATUS_NO_MEM: return QStringLiteral("Für den Scanvorgang ist nicht genügend Speicher vorhanden.");
    case SANE_STATUS_ACCESS_DENIED: return QStringLiteral("Der Zugriff auf den Scanner wurde verweigert.");
    }
    return QStringLiteral("Der Scanner meldet einen unbekannten Fehler (%1).").arg(int(status));
}

// Null or empty text gives an empty QString, so callers such as ReadOptions can fall back to the
// option's name; text missing from the catalogue comes back unchanged.
QString SaneTranslated(const char *text)
{
    if (!text || !*text)
        return QString();
    return TMessageCatalog::SaneBackends().Translate(QByteArray(text));
}

// No authorization callback is passed. A failed sane_init throws, so a TSaneLibrary exists only
// after a successful start and its destructor's sane_exit always pairs with it.
TSaneLibrary::TSaneLibrary()
{
    SANE_Int version = 0;
    const SANE_Status status = sane_init(&version, nullptr);
    if (status != SANE_STATUS_GOOD)
        throw TScanError(QStringLiteral("Die Scanner-Schnittstelle SANE konnte nicht gestartet werden: ") +
                         SaneStatusText(status));
}

TSaneLibrary::~TSaneLibrary() { sane_exit(); }

// Trimming drops the joining space when the vendor or the model is empty.
QString TSaneDeviceInfo::ProductName() const
{
    return (Vendor + ' ' + Model).trimmed();
}

// SANE_FALSE asks for network devices as well as local ones. The SANE standard keeps the returned
// list valid only until the next call or sane_exit, so each field is copied into Qt types here; a
// failed call or a null list gives an empty vector. The stable sort orders by device name and
// keeps the backend's order among equal names.
std::vector<TSaneDeviceInfo> SaneDevices()
{
    const SANE_Device **list = nullptr;
    std::vector<TSaneDeviceInfo> devices;
    if (sane_get_devices(&list, SANE_FALSE) != SANE_STATUS_GOOD || !list)
        return devices;
    for (const SANE_Device **d = list; *d; ++d)
        devices.push_back({QByteArray((*d)->name), QString::fromUtf8((*d)->vendor), QString::fromUtf8((*d)->model),
                           QString::fromUtf8((*d)->type)});
    std::stable_sort(devices.begin(), devices.end(),
                     [](const TSaneDeviceInfo &a, const TSaneDeviceInfo &b) { return a.Name < b.Name; });
    return devices;
}

// SANE_UNIT_NONE gives an empty string, and ParseOptionText adds the separating space only when
// the text is not empty.
QString TScanOption::UnitText() const
{
    switch (Unit) {
    case SANE_UNIT_PIXEL: return QStringLiteral("Pixel");
    case SANE_UNIT_BIT: return QStringLiteral("Bit");
    case SANE_UNIT_MM: return QStringLiteral("mm");
    case SANE_UNIT_DPI: return QStringLiteral("dpi");
    case SANE_UNIT_PERCENT: return QStringLiteral("%");
    case SANE_UNIT_MICROSECOND: return QStringLiteral("µs");
    case SANE_UNIT_NONE: break;
    }
    return QString();
}

// Gives either the parsed value or a German message for the user. For booleans only "1" and "ja"
// (in any case) mean true; any other text means false, never an error. A string must match a
// listed choice exactly after trimming, and its UTF-8 length must stay below Size to leave room
// for the terminating NUL.
std::variant<TOptionValue, QString> ParseOptionText(const TScanOption &option, const QString &text)
{
    const QString trimmed = text.trimmed();
    switch (option.Type) {
    case SANE_TYPE_BOOL:
        return TOptionValue(trimmed == QStringLiteral("1") || trimmed.compare(QStringLiteral("ja"), Qt::CaseInsensitive) == 0);
    case SANE_TYPE_STRING:
        if (option.Constraint == TConstraint::StringList && !option.Strings.contains(trimmed))
            return QStringLiteral("„%1“ ist für „%2“ nicht möglich. Erlaubt ist: %3.")
                .arg(trimmed, option.Title, option.Strings.join(QStringLiteral(", ")));
        if (trimmed.toUtf8().size() >= option.Size)
            return QStringLiteral("Der Text für „%1“ ist zu lang.").arg(option.Title);
        return TOptionValue(trimmed);
    case SANE_TYPE_INT:
    case SANE_TYPE_FIXED:
        break;
    default:
        return QStringLiteral("„%1“ nimmt keinen Wert an.").arg(option.Title);
    }

    QString number = trimmed;
    number.replace(',', '.');
    bool ok = false;
    const double value = number.toDouble(&ok);
    const QString notANumber = QStringLiteral("„%1“ ist für „%2“ keine gültige Zahl.").arg(trimmed, option.Title);
    if (!ok || !std::isfinite(value))
        return notANumber;
    // "3,0" passes because 3.0 equals its floor.
    if (option.Type == SANE_TYPE_INT && value != std::floor(value))
        return QStringLiteral("Für „%1“ ist nur eine ganze Zahl möglich.").arg(option.Title);
    // A value must fit into a SANE word (fixed-point numbers keep 16 bits for the integer part).
    const double wordLimit = option.Type == SANE_TYPE_INT ? 2147483647.0 : 32767.0;
    if (std::fabs(value) > wordLimit)
        return notANumber;

    // The range check widens both limits by the absolute kTolerance, so a fixed-point maximum
    // stored as 215.89999 still accepts the "215,9" that NumberText shows for it.
    switch (option.Constraint) {
    case TConstraint::Range:
        if (value < option.Min - kTolerance || value > option.Max + kTolerance)
            return QStringLiteral("Der Wert %1 liegt für „%2“ außerhalb des erlaubten Bereichs von %3 bis %4%5.")
                .arg(NumberText(option, value), option.Title, NumberText(option, option.Min),
                     NumberText(option, option.Max),
                     option.UnitText().isEmpty() ? QString() : ' ' + option.UnitText());
        break;
    case TConstraint::WordList:
        // A value is allowed when Near matches any listed word; otherwise the message lists every
        // word in the same format NumberText uses.
        if (std::none_of(option.Words.begin(), option.Words.end(), [&](double w) { return Near(value, w); })) {
            QStringList allowed;
            for (double w : option.Words)
                allowed << NumberText(option, w);
            return QStringLiteral("Der Wert %1 ist für „%2“ nicht möglich. Erlaubt ist: %3.")
                .arg(NumberText(option, value), option.Title, allowed.join(QStringLiteral(", ")));
        }
        break;
    default:
        break;
    }
    return TOptionValue(value);
}

// Produces text that ParseOptionText reads back to the same value: booleans become "1" or "0", and
// numbers use the comma format.
QString OptionValueText(const TScanOption &option, const TOptionValue &value)
{
    if (const auto *number = std::get_if<double>(&value))
        return NumberText(option, *number);
    if (const auto *text = std::get_if<QString>(&value))
        return *text;
    return std::get<bool>(value) ? QStringLiteral("1") : QStringLiteral("0");
}

// On failure the handle is cleared and the constructor throws; on success the option list is read
// at once, so Find and Value work directly afterwards.
TSaneDevice::TSaneDevice(const QByteArray &name) : FName(name)
{
    const SANE_Status status = sane_open(name.constData(), &FHandle);
    if (status != SANE_STATUS_GOOD || !FHandle) {
        FHandle = nullptr;
        throw TScanError(QStringLiteral("Der Scanner „%1“ konnte nicht geöffnet werden. %2")
                             .arg(QString::fromUtf8(name), SaneStatusText(status)));
    }
    ReadOptions();
}

TSaneDevice::~TSaneDevice()
{
    if (FHandle)
        sane_close(FHandle);
}

// Rebuilds FOptions from scratch, which leaves any pointer from Find dangling. Group descriptors
// are not stored; their title is copied onto every following option until the next group.
// Descriptors without a name are skipped, and a constraint whose pointer is null leaves Constraint
// at its default.
void TSaneDevice::ReadOptions()
{
    FOptions.clear();
    QString group;
    // Option 0 is the number of options, by the standard's definition.
    for (int i = 1;; ++i) {
        // Descriptors are read from index 1 until the backend returns null.
        const SANE_Option_Descriptor *d = sane_get_option_descriptor(FHandle, i);
        if (!d)
            break;
        if (d->type == SANE_TYPE_GROUP) {
            group = SaneTranslated(d->title);
            continue;
        }
        if (!d->name)
            continue;
        TScanOption option;
        option.Index = i;
        option.Name = QByteArray(d->name);
        option.Title = SaneTranslated(d->title);
        if (option.Title.isEmpty())
            option.Title = QString::fromUtf8(option.Name);
        option.Description = SaneTranslated(d->desc);
        option.Group = group;
        option.Type = d->type;
        option.Unit = d->unit;
        option.Size = d->size;
        option.Capabilities = d->cap;
        const auto number = [&](SANE_Word w) { return d->type == SANE_TYPE_FIXED ? SANE_UNFIX(w) : double(w); };
        switch (d->constraint_type) {
        case SANE_CONSTRAINT_RANGE:
            if (d->constraint.range) {
                option.Constraint = TConstraint::Range;
                option.Min = number(d->constraint.range->min);
                option.Max = number(d->constraint.range->max);
                option.Quant = number(d->constraint.range->quant);
            }
            break;
        case SANE_CONSTRAINT_WORD_LIST:
            if (d->constraint.word_list) {
                option.Constraint = TConstraint::WordList;
                // Element 0 of a SANE word list holds the count of the words after it.
                for (SANE_Int k = 1; k <= d->constraint.word_list[0]; ++k)
                    option.Words.push_back(number(d->constraint.word_list[k]));
            }
            break;
        case SANE_CONSTRAINT_STRING_LIST:
            if (d->constraint.string_list) {
                option.Constraint = TConstraint::StringList;
                for (const SANE_String_Const *s = d->constraint.string_list; *s; ++s)
                    option.Strings << QString::fromUtf8(*s);
            }
            break;
        default:
            break;
        }
        FOptions.push_back(std::move(option));
    }
}

// Linear search by name. The pointer stays valid only until the next ReadOptions, which Control
// can trigger; an unknown name gives null.
const TScanOption *TSaneDevice::Find(const QByteArray &name) const
{
    const auto found = std::find_if(FOptions.begin(), FOptions.end(), [&](const TScanOption &o) { return o.Name == name; });
    return found != FOptions.end() ? &*found : nullptr;
}

// Any status other than SANE_STATUS_GOOD throws with the option's title. Of the info flags only
// SANE_INFO_RELOAD_OPTIONS is checked, and then the list is rebuilt and true returned, so callers
// must look options up again afterwards.
bool TSaneDevice::Control(const TScanOption &option, SANE_Action action, void *value)
{
    SANE_Int info = 0;
    const SANE_Status status = sane_control_option(FHandle, option.Index, action, value, &info);
    if (status != SANE_STATUS_GOOD)
        throw TScanError(QStringLiteral("„%1“ konnte nicht eingestellt werden. %2").arg(option.Title, SaneStatusText(status)));
    if (info & SANE_INFO_RELOAD_OPTIONS) {
        ReadOptions();
        return true;
    }
    return false;
}

// The buffer is one byte longer than Size and zero-filled, so a string stays NUL-terminated even
// when the backend fills all Size bytes. For scalar types the first word is copied; with Size
// below sizeof word the missing bytes stay zero.
std::optional<TOptionValue> TSaneDevice::Value(const TScanOption &option) const
{
    if (!option.Active() || option.Type == SANE_TYPE_BUTTON || option.Size <= 0)
        return std::nullopt;
    std::vector<char> buffer(std::size_t(option.Size) + 1, 0);
    if (sane_control_option(FHandle, option.Index, SANE_ACTION_GET_VALUE, buffer.data(), nullptr) != SANE_STATUS_GOOD)
        return std::nullopt;
    SANE_Word word = 0;
    std::memcpy(&word, buffer.data(), std::min<std::size_t>(sizeof word, buffer.size()));
    switch (option.Type) {
    case SANE_TYPE_BOOL: return TOptionValue(word != SANE_FALSE);
    case SANE_TYPE_INT: return TOptionValue(double(word));
    case SANE_TYPE_FIXED: return TOptionValue(SANE_UNFIX(word));
    case SANE_TYPE_STRING: return TOptionValue(QString::fromUtf8(buffer.data()));
    default: return std::nullopt;
    }
}

std::optional<TOptionValue> TSaneDevice::Value(const QByteArray &name) const
{
    const TScanOption *option = Find(name);
    return option ? Value(*option) : std::nullopt;
}

// The variant must hold the type matching the option (bool, double or QString), or std::get throws
// std::bad_variant_access. Integers are rounded and fixed-point numbers converted with SANE_FIX;
// strings are padded with NULs to exactly Size bytes. The result tells whether the option list was
// reloaded.
bool TSaneDevice::Set(const QByteArray &name, const TOptionValue &value)
{
    const TScanOption *found = Find(name);
    if (!found)
        throw TScanError(QStringLiteral("Der Scanner kennt die Einstellung „%1“ nicht.").arg(QString::fromUtf8(name)));
    const TScanOption option = *found;  // the list may be read again inside Control
    if (option.IsArray())
        throw TScanError(QStringLiteral("„%1“ kann hier nicht eingestellt werden.").arg(option.Title));
    switch (option.Type) {
    case SANE_TYPE_BOOL: {
        SANE_Word word = std::get<bool>(value) ? SANE_TRUE : SANE_FALSE;
        return Control(option, SANE_ACTION_SET_VALUE, &word);
    }
    case SANE_TYPE_INT:
    case SANE_TYPE_FIXED: {
        const double number = std::get<double>(value);
        SANE_Word word = option.Type == SANE_TYPE_FIXED ? SANE_FIX(number) : SANE_Word(std::llround(number));
        return Control(option, SANE_ACTION_SET_VALUE, &word);
    }
    case SANE_TYPE_STRING: {
        QByteArray text = std::get<QString>(value).toUtf8();
        if (text.size() >= option.Size)
            throw TScanError(QStringLiteral("Der Text für „%1“ ist zu lang.").arg(option.Title));
        text.resize(option.Size, '\0');
        return Control(option, SANE_ACTION_SET_VALUE, text.data());
    }
    default:
        throw TScanError(QStringLiteral("„%1“ nimmt keinen Wert an.").arg(option.Title));
    }
}

// An unknown name returns false instead of throwing; otherwise the result is Control's reload
// flag.
bool TSaneDevice::SetAutomatic(const QByteArray &name)
{
    const TScanOption *found = Find(name);
    if (!found)
        return false;
    const TScanOption option = *found;
    return Control(option, SANE_ACTION_SET_AUTO, nullptr);
}

// Buttons are triggered with SANE_ACTION_SET_VALUE and a null value.
bool TSaneDevice::Press(const QByteArray &name)
{
    const TScanOption *found = Find(name);
    if (!found)
        return false;
    const TScanOption option = *found;
    return Control(option, SANE_ACTION_SET_VALUE, nullptr);
}

// Only active, settable, single-value options whose value can be read are kept, in descriptor
// order, and Restore applies them in that same order.
std::vector<std::pair<QByteArray, TOptionValue>> TSaneDevice::Snapshot() const
{
    std::vector<std::pair<QByteArray, TOptionValue>> values;
    for (const TScanOption &option : FOptions)
        if (option.Active() && option.Settable() && !option.IsArray() && option.Type != SANE_TYPE_BUTTON)
            if (const std::optional<TOptionValue> value = Value(option))
                values.emplace_back(option.Name, *value);
    return values;
}

// Each name is looked up again on every pass because a Set may rebuild the list. Values already in
// place are not set again, which avoids needless writes and reloads.
void TSaneDevice::Restore(const std::vector<std::pair<QByteArray, TOptionValue>> &values)
{
    for (const auto &[name, value] : values) {
        const TScanOption *option = Find(name);
        if (!option || !option->Active() || !option->Settable())
            continue;
        try {
            if (Value(*option) != value)
                Set(name, value);
        } catch (const TScanError &) {
            // A value the device no longer takes (another mode, another document) stays at
            // the device's own choice.
        }
    }
}

// Replaces any earlier snapshot kept under the same device name.
void TSaneDevice::RememberChoices(const TSaneDevice &device) { RememberedChoices()[device.Name()] = device.Snapshot(); }

// Drops the snapshots of every device, not only this one.
void TSaneDevice::ForgetChoices() { RememberedChoices().clear(); }

// Does nothing when no snapshot is kept under this device's name.
void TSaneDevice::RestoreRememberedChoices()
{
    const auto found = RememberedChoices().find(FName);
    if (found != RememberedChoices().end())
        Restore(found->second);
}

}  // namespace lmk
