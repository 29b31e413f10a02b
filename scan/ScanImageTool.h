// SPDX-License-Identifier: GPL-3.0-or-later
// The system's `scanimage` program as a second road to a scanner. It runs in a process of its
// own, so a scanner driver that crashes or hangs cannot take the program with it. Arguments go
// to the process as a list, never through a shell.
#pragma once

#include <QRectF>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

class QWidget;

namespace lmk {

struct TScanImageDevice {
    QString Name;    // what -d takes
    QString Vendor;
    QString Model;
    QString Type;    // "flatbed scanner", "virtual device", "still camera", ...
    QString Title() const;
    // Cameras and video devices are not scanners.
    bool IsScanner() const;
};

// What a device offers, read from `scanimage -d DEVICE --help`.
struct TScanImageCaps {
    QStringList Modes;
    QString Mode;                // the current (default) mode
    std::vector<int> Resolutions;  // a list of resolutions, or empty when a range applies
    int ResolutionMin = 0;
    int ResolutionMax = 0;
    int Resolution = 0;
    std::optional<QRectF> Bed;   // the scannable bed in mm (from -l/-t/-x/-y)
    std::optional<QRectF> Area;  // the default area in mm
};

struct TScanImageRequest {
    QString Device;
    QString Mode;
    int Resolution = 0;
    std::optional<QRectF> AreaMm;
};

// The format the picture is asked in and its file extension.
inline constexpr char kScanImageFormat[] = "png";

// The program's name; looked up in PATH when the process starts.
QString ScanImageProgram();
// Arguments: list the devices one a line as name, vendor, model and type separated by tabs.
QStringList ScanImageListArguments();
std::vector<TScanImageDevice> ParseScanImageDevices(const QString &output);
TScanImageCaps ParseScanImageHelp(const QString &help);
QStringList ScanImageScanArguments(const TScanImageRequest &request, const QString &outputFile);
// The percentage of the last "Progress: 12.3%" in what scanimage printed on its error channel.
std::optional<double> ParseScanImageProgress(const QString &errorOutput);

// The end of one run of the program.
struct TScanImageResult {
    enum class TState { Finished, FailedToStart, Crashed, Cancelled } State = TState::Finished;
    int ExitCode = 0;
    QString Output;       // standard output
    QString ErrorOutput;  // standard error
    QString LastErrorLine() const;
};

// Runs scanimage while the event loop goes on, showing `waitText` with a progress bar (following
// scanimage's own progress report where it gives one) and "Abbrechen", which ends the process.
TScanImageResult RunScanImage(QWidget *owner, const QStringList &arguments, const QString &waitText);

}  // namespace lmk
