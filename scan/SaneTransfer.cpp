// SPDX-License-Identifier: GPL-3.0-or-later
#include "scan/SaneTransfer.h"

#include "scan/SaneDevice.h"

#include <QMetaObject>
#include <QPointer>
#include <cstring>
#include <memory>
#include <vector>

namespace lmk {

namespace {

// Bytes asked of sane_read at a time: large enough that the calls cost nothing against the
// data, small enough that a cancel is noticed at once.
constexpr SANE_Int kReadBytes = 256 * 1024;
// The three frames of a three-pass colour scan.
constexpr int kThreePassFrames = 3;

}  // namespace

// The fields other than the format are copied as the backend gave them. The only failure here is a
// format value outside the five SANE frame kinds, which stops the whole scan through Work's catch.
TScanFrameLayout FrameLayoutOf(const SANE_Parameters &parameters)
{
    // A backend may put any number into the format field; it is read as a number, never as an
    // enumerator that does not exist.
    int format = 0;
    // The static_assert makes the build fail if SANE's format field and int differ in size, so the
    // memcpy always fills the whole int.
    static_assert(sizeof format == sizeof parameters.format);
    std::memcpy(&format, &parameters.format, sizeof format);
    TScanFrameKind kind;
    switch (format) {
    case SANE_FRAME_GRAY: kind = TScanFrameKind::Gray; break;
    case SANE_FRAME_RGB: kind = TScanFrameKind::Rgb; break;
    case SANE_FRAME_RED: kind = TScanFrameKind::Red; break;
    case SANE_FRAME_GREEN: kind = TScanFrameKind::Green; break;
    case SANE_FRAME_BLUE: kind = TScanFrameKind::Blue; break;
    default: throw ScanDataError("Der Scanner meldet ein Bildformat, das nicht gelesen werden kann.");
    }
    return {kind, parameters.depth, parameters.bytes_per_line, parameters.pixels_per_line, parameters.lines};
}

TScanTransfer::TScanTransfer(TSaneDevice &device, bool severalPages, QObject *parent)
    : QObject(parent), FDevice(device), FSeveralPages(severalPages)
{
}

TScanTransfer::~TScanTransfer()
{
    // Cancel comes before the join because it marks an answer and sets FStop under the lock. That
    // wakes a worker blocked in Deliver, whose queued answer would otherwise be dropped with the
    // destroyed object and never arrive.
    Cancel();
    if (FWorker.joinable())
        FWorker.join();
}

void TScanTransfer::Start()
{
    // A worker that has returned but whose queued Finish has not yet run is still joinable, so a
    // second Start before Finished is ignored.
    if (FRunning || FWorker.joinable())
        return;
    FRunning = true;
    FWorker = std::thread([this] { Work(); });
}

void TScanTransfer::Cancel()
{
    // FCancel is atomic, so the read loop's checks see it without the mutex. The answer fields
    // below are set under the lock because Deliver waits on them.
    FCancel = true;
    std::lock_guard lock(FMutex);
    FHasAnswer = true;
    // If Deliver is already waiting, this answer releases it with false. If it has not reached the
    // lock yet, it sees FCancel there and returns false before clearing FHasAnswer.
    FStop = true;
    FAnswered.notify_all();
}

void TScanTransfer::Finish(TOutcome outcome, const QString &message)
{
    // Queued to the user-interface thread; a transfer destroyed meanwhile drops the call.
    QMetaObject::invokeMethod(
        this,
        [this, outcome, message] {
            // Finish is the worker's last call, so this join on the user-interface thread only
            // waits for the thread to return.
            if (FWorker.joinable())
                FWorker.join();
            // FRunning is cleared after the join and before the signal, so a Finished handler may
            // call Start again.
            FRunning = false;
            emit Finished(outcome, message);
        },
        Qt::QueuedConnection);
}

bool TScanTransfer::Deliver(int index, Bitmap picture)
{
    {
        std::lock_guard lock(FMutex);
        if (FCancel)
            return false;
        // The answer is cleared before the picture is queued, so the wait below cannot be
        // satisfied by the answer to the previous page.
        FHasAnswer = false;
    }
    auto shared = std::make_shared<Bitmap>(std::move(picture));
    QMetaObject::invokeMethod(
        this,
        [this, index, shared] {
            // Without severalPages the stop flag starts true, so one picture ends the acquisition
            // unless OnPicture clears the flag.
            bool stop = !FSeveralPages;
            if (OnPicture)
                OnPicture(index, *shared, stop);
            std::lock_guard lock(FMutex);
            FHasAnswer = true;
            // The OR keeps a stop that Cancel set while OnPicture ran; the receiver leaving its
            // flag false cannot undo it.
            FStop = FStop || stop;
            FAnswered.notify_all();
        },
        Qt::QueuedConnection);
    std::unique_lock lock(FMutex);
    FAnswered.wait(lock, [this] { return FHasAnswer; });
    // FCancel is checked again because Cancel may have arrived during the wait.
    return !FStop && !FCancel;
}

void TScanTransfer::Work()
{
    const SANE_Handle handle = FDevice.Handle();
    std::vector<SANE_Byte> buffer(kReadBytes);
    // Both helpers call sane_cancel before Finish, so the device is idle before the user-interface
    // thread hears of the end. They are used as `return fail(...)`, which leaves Work at once.
    const auto fail = [&](const QString &message) {
        sane_cancel(handle);
        Finish(TOutcome::Failed, message);
    };
    const auto cancelled = [&] {
        sane_cancel(handle);
        Finish(TOutcome::Cancelled, SaneStatusText(SANE_STATUS_CANCELLED));
    };

    try {
        for (int page = 0;; ++page) {
            // A new assembler is made for each page. A page may be several frames, for example
            // red, green and blue, and each frame begins with its own sane_start.
            TScanAssembler assembler;
            // The counters are reset for each page, so BytesRead and BytesExpected always describe
            // the current page.
            FBytesRead = 0;
            FBytesExpected = 0;
            bool lastFrame = false;
            while (!lastFrame) {
                if (FCancel)
                    return cancelled();
                const SANE_Status started = sane_start(handle);
                if (started == SANE_STATUS_CANCELLED || FCancel)
                    return cancelled();
                // NO_DOCS after at least one page means the feeder has run empty, which is a
                // normal end. On page 0 the status reaches fail instead, and the user reads SANE's
                // message.
                if (started == SANE_STATUS_NO_DOCS && page > 0) {
                    sane_cancel(handle);
                    return Finish(TOutcome::Done, QString());
                }
                if (started != SANE_STATUS_GOOD)
                    return fail(SaneStatusText(started));
                SANE_Parameters parameters{};
                const SANE_Status described = sane_get_parameters(handle, &parameters);
                if (described != SANE_STATUS_GOOD)
                    return fail(SaneStatusText(described));
                const TScanFrameLayout layout = FrameLayoutOf(parameters);
                assembler.BeginFrame(layout);
                const bool threePass = layout.Kind != TScanFrameKind::Gray && layout.Kind != TScanFrameKind::Rgb;
                // For a three-pass frame the expected bytes cover all three passes. If
                // FrameBytesExpected gives 30000 for the red frame, the page expects 90000. An
                // unknown frame size of 0 stays 0.
                FBytesExpected = assembler.FrameBytesExpected() * (threePass ? kThreePassFrames : 1);
                for (;;) {
                    if (FCancel)
                        return cancelled();
                    SANE_Int length = 0;
                    const SANE_Status status = sane_read(handle, buffer.data(), kReadBytes, &length);
                    if (status == SANE_STATUS_EOF)
                        break;
                    if (status == SANE_STATUS_CANCELLED)
                        return cancelled();
                    if (status != SANE_STATUS_GOOD)
                        return fail(SaneStatusText(status));
                    // A length outside 0..kReadBytes does not fit the buffer, so it is reported as
                    // an I/O error and never handed to the assembler.
                    if (length < 0 || length > kReadBytes)
                        return fail(SaneStatusText(SANE_STATUS_IO_ERROR));
                    assembler.Add({buffer.data(), std::size_t(length)});
                    FBytesRead += length;
                }
                assembler.EndFrame();
                // In a three-pass scan last_frame is false after red and green, so the loop calls
                // sane_start for the next frame.
                lastFrame = parameters.last_frame != SANE_FALSE;
            }
            // Complete is checked after the last frame, for example when a three-pass scan ended
            // after two colours.
            if (!assembler.Complete())
                return fail(QStringLiteral("Der Scanner hat nicht alle Farbauszüge des Bildes gesendet."));
            // Deliver returns false either on a cancel or when the receiver set stop. Either way
            // the device's scan is ended, and only a cancel is reported as Cancelled.
            if (!Deliver(page, assembler.TakePicture())) {
                sane_cancel(handle);
                return FCancel ? cancelled() : Finish(TOutcome::Done, QString());
            }
        }
    } catch (const std::exception &error) {
        // ScanDataError and PictureTooLarge carry the German message.
        fail(QString::fromUtf8(error.what()));
    }
}

}  // namespace lmk
