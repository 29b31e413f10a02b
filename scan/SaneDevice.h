// SPDX-License-Identifier: GPL-3.0-or-later
// The program's access to SANE, the scanner interface of Linux: the library's lifetime, the list
// of devices, an opened device and its options.
//
// A device describes itself through options (mode, resolution, scan area, whatever else the
// backend offers). TScanOption is a plain copy of one option's descriptor with the German title
// and description from SANE's own message catalogue; values travel as TOptionValue (numbers
// as double for both integer and fixed-point options). Every failure is a TScanError whose text
// is the German message for the user.
#pragma once

#include <sane/sane.h>

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <variant>
#include <vector>

namespace lmk {

class TScanError : public std::runtime_error {
public:
    explicit TScanError(const QString &message) : std::runtime_error(message.toStdString()) {}
    QString Message() const { return QString::fromStdString(what()); }
};

// The German words for a SANE status, as the user should read them.
QString SaneStatusText(SANE_Status status);
// A text of a backend (option title, description, group) in German where SANE's catalogue has it.
QString SaneTranslated(const char *text);

// sane_init for the object's lifetime, sane_exit at its end. Only one may live at a time.
class TSaneLibrary {
public:
    TSaneLibrary();  // throws TScanError when SANE cannot start
    ~TSaneLibrary();
    TSaneLibrary(const TSaneLibrary &) = delete;
    TSaneLibrary &operator=(const TSaneLibrary &) = delete;
};

struct TSaneDeviceInfo {
    QByteArray Name;  // what sane_open takes, e.g. "test:0"
    QString Vendor;
    QString Model;
    QString Type;     // "flatbed scanner", "virtual device", ...
    QString ProductName() const;  // vendor and model as SANE gives them
};

// The devices SANE finds, ordered by device name so that two enumerations give one order. Can
// take seconds with network scanners. Needs a living TSaneLibrary.
std::vector<TSaneDeviceInfo> SaneDevices();

using TOptionValue = std::variant<bool, double, QString>;

enum class TConstraint { None, Range, WordList, StringList };

struct TScanOption {
    int Index = 0;
    QByteArray Name;
    QString Title;
    QString Description;
    QString Group;            // the title of the backend's group this option belongs to
    SANE_Value_Type Type = SANE_TYPE_INT;
    SANE_Unit Unit = SANE_UNIT_NONE;
    int Size = 0;             // bytes of the value
    SANE_Int Capabilities = 0;
    TConstraint Constraint = TConstraint::None;
    double Min = 0, Max = 0, Quant = 0;
    std::vector<double> Words;
    QStringList Strings;

    bool Active() const { return SANE_OPTION_IS_ACTIVE(Capabilities); }
    bool Settable() const { return SANE_OPTION_IS_SETTABLE(Capabilities); }
    bool Automatic() const { return (Capabilities & SANE_CAP_AUTOMATIC) != 0; }
    // Options whose value is a list of numbers (gamma tables and the like).
    bool IsArray() const { return (Type == SANE_TYPE_INT || Type == SANE_TYPE_FIXED) && Size > int(sizeof(SANE_Word)); }
    // The unit's sign as shown after a value ("mm", "dpi", ...); empty for none.
    QString UnitText() const;
};

// Reads a number or a word typed for an option and checks it against the option's limits.
// Returns the value, or the German message that says what is allowed.
std::variant<TOptionValue, QString> ParseOptionText(const TScanOption &option, const QString &text);
// A value as the dialog writes it: German decimal comma, no trailing zeros.
QString OptionValueText(const TScanOption &option, const TOptionValue &value);

// An opened device. Closing happens in the destructor.
class TSaneDevice {
public:
    // sane_open; throws TScanError with the reason when the device cannot be opened (for
    // example because it vanished since it was listed).
    explicit TSaneDevice(const QByteArray &name);
    ~TSaneDevice();
    TSaneDevice(const TSaneDevice &) = delete;
    TSaneDevice &operator=(const TSaneDevice &) = delete;

    const QByteArray &Name() const { return FName; }
    SANE_Handle Handle() const { return FHandle; }

    // The options as the device now describes them (read again after every change that asks
    // for it). Group entries are not options; each option carries its group's title.
    const std::vector<TScanOption> &Options() const { return FOptions; }
    const TScanOption *Find(const QByteArray &name) const;
    std::optional<TOptionValue> Value(const TScanOption &option) const;
    std::optional<TOptionValue> Value(const QByteArray &name) const;
    // Sets a value; returns true when the device asks for the options to be read again (which
    // has then happened). Throws TScanError when the device refuses the value.
    bool Set(const QByteArray &name, const TOptionValue &value);
    bool SetAutomatic(const QByteArray &name);
    bool Press(const QByteArray &name);  // a button option

    // Every settable option's value, to give back later with Restore (in option order, so that
    // a mode comes back before the values that depend on it).
    std::vector<std::pair<QByteArray, TOptionValue>> Snapshot() const;
    void Restore(const std::vector<std::pair<QByteArray, TOptionValue>> &values);

    // The last choices made on each device during this run, keyed by device name.
    static void RememberChoices(const TSaneDevice &device);
    static void ForgetChoices();
    void RestoreRememberedChoices();

private:
    void ReadOptions();
    bool Control(const TScanOption &option, SANE_Action action, void *value);

    QByteArray FName;
    SANE_Handle FHandle = nullptr;
    std::vector<TScanOption> FOptions;
};

// Well-known option names of SANE.
namespace sane_option {
inline constexpr char Mode[] = "mode";
inline constexpr char Resolution[] = "resolution";
inline constexpr char Preview[] = "preview";
inline constexpr char Source[] = "source";
inline constexpr char TopLeftX[] = "tl-x";
inline constexpr char TopLeftY[] = "tl-y";
inline constexpr char BottomRightX[] = "br-x";
inline constexpr char BottomRightY[] = "br-y";
}  // namespace sane_option

}  // namespace lmk
