// SPDX-License-Identifier: GPL-3.0-or-later
// TScanTransfer: one acquisition from an opened SANE device into Bitmaps.
//
// A backend may block for seconds inside sane_start (lamp warming up, head moving) and inside
// sane_read, so the calls run on a worker thread of the transfer's own; the user-interface
// thread keeps its event loop and only receives the finished pictures and the end. The device
// is used by the worker alone while the transfer runs.
//
// Each finished picture is handed to OnPicture on the user-interface thread, with a stop flag:
// leaving it false asks the device for the next page (document feeders), setting it true ends
// the acquisition. Cancel stops at the next piece of data and calls sane_cancel.
#pragma once

#include "imaging/Bitmap.h"
#include "imaging/ScanFrames.h"

#include <sane/sane.h>

#include <QObject>
#include <QString>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>

namespace lmk {

class TSaneDevice;

// The frame layout that sane_get_parameters announces. Throws ScanDataError for a frame format
// SANE does not define; the assembler checks the numbers themselves.
TScanFrameLayout FrameLayoutOf(const SANE_Parameters &parameters);

class TScanTransfer : public QObject {
    Q_OBJECT
public:
    enum class TOutcome { Done, Cancelled, Failed };

    // `device` must outlive the transfer. With `severalPages` the device is asked for further
    // pages until it has none left or the receiver stops.
    TScanTransfer(TSaneDevice &device, bool severalPages, QObject *parent = nullptr);
    ~TScanTransfer() override;  // cancels a running transfer and waits for the worker

    void Start();
    void Cancel();
    bool Running() const { return FRunning; }
    // Bytes read so far of the current page and the bytes the page should have (0 while unknown,
    // as with hand scanners).
    std::int64_t BytesRead() const { return FBytesRead; }
    std::int64_t BytesExpected() const { return FBytesExpected; }

    std::function<void(int index, Bitmap &picture, bool &stop)> OnPicture;

signals:
    // The end of the acquisition; `message` is the German reason of a failure.
    void Finished(lmk::TScanTransfer::TOutcome outcome, const QString &message);

private:
    void Work();
    // Runs on the worker: hands a picture to the user-interface thread and waits for its answer.
    bool Deliver(int index, Bitmap picture);
    void Finish(TOutcome outcome, const QString &message);

    TSaneDevice &FDevice;
    bool FSeveralPages;
    std::atomic<bool> FCancel{false};
    std::atomic<bool> FRunning{false};
    std::atomic<std::int64_t> FBytesRead{0};
    std::atomic<std::int64_t> FBytesExpected{0};
    std::mutex FMutex;
    std::condition_variable FAnswered;
    bool FHasAnswer = false;
    bool FStop = false;
    std::thread FWorker;
};

}  // namespace lmk
