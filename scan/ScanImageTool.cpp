// SPDX-License-Identifier: GPL-3.0-or-later
#include "scan/ScanImageTool.h"

#include <QEventLoop>
#include <QProcess>
#include <QProgressDialog>
#include <QPushButton>
#include <QRegularExpression>
#include <cmath>

namespace lmk {

namespace {

// Steps of a tenth of a percent: a report of 12.3% puts the bar at 123 of 1000.
constexpr int kProgressSteps = 1000;
// Time a cancelled scanimage gets to end itself (and tell its driver) before it is killed.
constexpr int kTerminateGraceMs = 2000;
// One device a line: name, vendor, model and type, separated by tab characters. The arguments go
// to the process as they are, so the tabs arrive as tabs.
const char kListFormat[] = "%d\t%v\t%m\t%t%n";
const QChar kFieldSeparator = u'\t';

// "  --resolution 1..1200dpi (in steps of 1) [50]" -> the values part and the current value.
struct THelpLine {
    // The token after the option name, for example "1..1200dpi" or "Lineart|Gray|Color".
    QString Values;
    // The text between the brackets, for example "50".
    QString Current;
};

// MultilineOption lets ^ match at each line, and the first matching line wins. The option is
// escaped and must be followed by a space, so "-l" never matches "--lamp". A values part
// containing spaces does not match, and the result is then nullopt. Example: "    --mode
// Lineart|Gray|Color [Color]" gives Values "Lineart|Gray|Color" and Current "Color".
std::optional<THelpLine> FindHelpLine(const QString &help, const QString &option)
{
    const QRegularExpression line(QStringLiteral("^\\s+%1 (\\S+)(?: \\(in steps of [^)]*\\))? \\[([^\\]]*)\\]")
                                      .arg(QRegularExpression::escape(option)),
                                  QRegularExpression::MultilineOption);
    const QRegularExpressionMatch match = line.match(help);
    if (!match.hasMatch())
        return std::nullopt;
    return THelpLine{match.captured(1), match.captured(2)};
}

// "0..215.9mm" -> {0, 215.9}
std::optional<std::pair<double, double>> ParseRange(const QString &values)
{
    static const QRegularExpression range(QStringLiteral("^(-?[0-9.]+)\\.\\.(-?[0-9.]+)[a-z%]*$"));
    const QRegularExpressionMatch match = range.match(values);
    if (!match.hasMatch())
        return std::nullopt;
    bool okMin = false, okMax = false;
    const double min = match.captured(1).toDouble(&okMin);
    const double max = match.captured(2).toDouble(&okMax);
    if (!okMin || !okMax)
        return std::nullopt;
    return std::pair(min, max);
}

// Reads the leading number and ignores the unit: "300dpi" gives 300. Text without a leading number
// gives an empty capture, which converts to 0.
double Number(const QString &text)
{
    static const QRegularExpression number(QStringLiteral("^-?[0-9.]+"));
    return number.match(text).captured(0).toDouble();
}

}  // namespace

QString TScanImageDevice::Title() const
{
    // If vendor and model are both empty, the title is the device name alone.
    const QString product = (Vendor + ' ' + Model).trimmed();
    return product.isEmpty() ? Name : QStringLiteral("%1 (%2)").arg(product, Name);
}

bool TScanImageDevice::IsScanner() const
{
    // The match is a case-insensitive substring, so "still camera" and "video camera" are
    // excluded, while an empty type counts as a scanner.
    return !Type.contains(QStringLiteral("camera"), Qt::CaseInsensitive) &&
           !Type.contains(QStringLiteral("video"), Qt::CaseInsensitive);
}

QString ScanImageProgram() { return QStringLiteral("scanimage"); }

QStringList ScanImageListArguments() { return {QStringLiteral("-f"), QString::fromLatin1(kListFormat)}; }

std::vector<TScanImageDevice> ParseScanImageDevices(const QString &output)
{
    std::vector<TScanImageDevice> devices;
    // Each line from "%n" ends in a newline, and SkipEmptyParts drops the blank pieces. A line
    // that does not split into exactly four fields, for example because of a tab inside a model
    // name, is skipped, as is one without a name.
    for (const QString &line : output.split('\n', Qt::SkipEmptyParts)) {
        const QStringList fields = line.split(kFieldSeparator);
        if (fields.size() != 4 || fields[0].trimmed().isEmpty())
            continue;
        devices.push_back({fields[0].trimmed(), fields[1].trimmed(), fields[2].trimmed(), fields[3].trimmed()});
    }
    return devices;
}

TScanImageCaps ParseScanImageHelp(const QString &help)
{
    TScanImageCaps caps;
    if (const std::optional<THelpLine> mode = FindHelpLine(help, QStringLiteral("--mode"))) {
        caps.Modes = mode->Values.split('|', Qt::SkipEmptyParts);
        caps.Mode = mode->Current;
    }
    if (const std::optional<THelpLine> resolution = FindHelpLine(help, QStringLiteral("--resolution"))) {
        if (const auto range = ParseRange(resolution->Values)) {
            // ceil and floor keep the bounds inside the range: "4.5..1200.7dpi" gives 5..1200.
            caps.ResolutionMin = int(std::ceil(range->first));
            caps.ResolutionMax = int(std::floor(range->second));
        } else {
            // List form: "75|150|300dpi" gives 75, 150 and 300, since Number drops the unit on the
            // last item. ResolutionMin and ResolutionMax then stay 0.
            for (const QString &value : resolution->Values.split('|', Qt::SkipEmptyParts))
                caps.Resolutions.push_back(int(std::lround(Number(value))));
        }
        caps.Resolution = int(std::lround(Number(resolution->Current)));
    }
    // Bed and Area are set only when all four of -l, -t, -x and -y are found and all four read as
    // ranges.
    const std::optional<THelpLine> l = FindHelpLine(help, QStringLiteral("-l"));
    const std::optional<THelpLine> t = FindHelpLine(help, QStringLiteral("-t"));
    const std::optional<THelpLine> x = FindHelpLine(help, QStringLiteral("-x"));
    const std::optional<THelpLine> y = FindHelpLine(help, QStringLiteral("-y"));
    if (l && t && x && y) {
        const auto lr = ParseRange(l->Values), tr = ParseRange(t->Values);
        const auto xr = ParseRange(x->Values), yr = ParseRange(y->Values);
        if (lr && tr && xr && yr) {
            // -x and -y are width and height, so the range maxima become the size and the minima
            // of -l and -t the origin. With -l 0..215.9mm and -x 0..215.9mm the bed starts at 0
            // and is 215.9 wide.
            caps.Bed = QRectF(lr->first, tr->first, xr->second, yr->second);
            caps.Area = QRectF(Number(l->Current), Number(t->Current), Number(x->Current), Number(y->Current));
        }
    }
    return caps;
}

QStringList ScanImageScanArguments(const TScanImageRequest &request, const QString &outputFile)
{
    // Mode is left out when empty and resolution when 0 or less, so scanimage uses the device's
    // current values.
    QStringList arguments{QStringLiteral("-d"), request.Device};
    if (!request.Mode.isEmpty())
        arguments << QStringLiteral("--mode") << request.Mode;
    if (request.Resolution > 0)
        arguments << QStringLiteral("--resolution") << QString::number(request.Resolution);
    if (request.AreaMm) {
        const QRectF &area = *request.AreaMm;
        // QString::number writes at most six significant digits with a decimal point, for example
        // 215.9 as "215.9".
        arguments << QStringLiteral("-l") << QString::number(area.left()) << QStringLiteral("-t")
                  << QString::number(area.top()) << QStringLiteral("-x") << QString::number(area.width())
                  << QStringLiteral("-y") << QString::number(area.height());
    }
    // "-p" makes scanimage print progress on its error channel for ParseScanImageProgress, and
    // "-o" sends the picture to the file instead of standard output.
    arguments << QStringLiteral("--format=%1").arg(QString::fromLatin1(kScanImageFormat)) << QStringLiteral("-p")
              << QStringLiteral("-o") << outputFile;
    return arguments;
}

std::optional<double> ParseScanImageProgress(const QString &errorOutput)
{
    // Every report is matched and the last one wins: "Progress: 12.3%\rProgress: 45.0%" gives 45.
    static const QRegularExpression progress(QStringLiteral("Progress: ([0-9]+(?:\\.[0-9]+)?)%"));
    std::optional<double> last;
    for (auto it = progress.globalMatch(errorOutput); it.hasNext();)
        last = it.next().captured(1).toDouble();
    return last;
}

QString TScanImageResult::LastErrorLine() const
{
    // scanimage rewrites its progress line with carriage returns. Turning them into newlines
    // separates the reports, and the search from the end skips them to find the last real message.
    // The copy is needed because replace changes the string.
    const QStringList lines = QString(ErrorOutput).replace('\r', '\n').split('\n', Qt::SkipEmptyParts);
    for (auto it = lines.crbegin(); it != lines.crend(); ++it)
        if (!it->startsWith(QStringLiteral("Progress:")))
            return it->trimmed();
    return QString();
}

TScanImageResult RunScanImage(QWidget *owner, const QStringList &arguments, const QString &waitText)
{
    TScanImageResult result;
    QProcess process;
    // A range of 0..0 shows a busy bar until the first progress report sets the maximum.
    QProgressDialog progress(waitText, QStringLiteral("Abbrechen"), 0, 0, owner);
    progress.setObjectName(QStringLiteral("Dialog_ScanImageProgress"));
    progress.setWindowTitle(QStringLiteral("Scanner"));
    progress.setWindowModality(Qt::ApplicationModal);
    // Shown at once, and since autoClose and autoReset are off, reaching 1000 neither hides nor
    // resets the dialog while the process is still running.
    progress.setMinimumDuration(0);
    progress.setAutoClose(false);
    progress.setAutoReset(false);

    QEventLoop loop;
    QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
    QObject::connect(&process, &QProcess::errorOccurred, &loop, [&](QProcess::ProcessError error) {
        // Only FailedToStart ends the loop here. After a crash Qt still emits finished, which ends
        // the loop.
        if (error == QProcess::FailedToStart) {
            result.State = TScanImageResult::TState::FailedToStart;
            loop.quit();
        }
    });
    QObject::connect(&process, &QProcess::readyReadStandardError, &loop, [&] {
        result.ErrorOutput += QString::fromLocal8Bit(process.readAllStandardError());
        // Only the last 64 characters are searched, so the cost stays flat as the output grows.
        // The newest report is at the end.
        if (const std::optional<double> percent = ParseScanImageProgress(result.ErrorOutput.right(64))) {
            progress.setMaximum(kProgressSteps);
            progress.setValue(int(std::lround(*percent * kProgressSteps / 100)));
        }
    });
    QObject::connect(&progress, &QProgressDialog::canceled, &loop, [&] {
        result.State = TScanImageResult::TState::Cancelled;
        loop.quit();
    });

    process.start(ScanImageProgram(), arguments, QIODevice::ReadOnly);
    progress.show();
    // A start that fails at once may already have emitted errorOccurred, or may leave the process
    // not running. The loop is only entered while the process runs, and otherwise the state is
    // taken from process.error().
    if (result.State != TScanImageResult::TState::FailedToStart && process.state() != QProcess::NotRunning)
        loop.exec();
    else if (process.error() == QProcess::FailedToStart)
        result.State = TScanImageResult::TState::FailedToStart;

    if (result.State == TScanImageResult::TState::Cancelled) {
        // terminate gives scanimage the grace time to end itself. After that it is killed, and
        // waitForFinished() waits up to Qt's default 30 seconds.
        process.terminate();
        if (!process.waitForFinished(kTerminateGraceMs)) {
            process.kill();
            process.waitForFinished();
        }
        return result;
    }
    if (result.State == TScanImageResult::TState::FailedToStart)
        return result;
    // Error output written after the last readyReadStandardError is collected here. Standard
    // output is read all at once at the end.
    result.ErrorOutput += QString::fromLocal8Bit(process.readAllStandardError());
    result.Output = QString::fromLocal8Bit(process.readAllStandardOutput());
    result.ExitCode = process.exitCode();
    // A normal exit with a non-zero code stays Finished, so the caller must also check ExitCode.
    if (process.exitStatus() == QProcess::CrashExit)
        result.State = TScanImageResult::TState::Crashed;
    return result;
}

}  // namespace lmk
