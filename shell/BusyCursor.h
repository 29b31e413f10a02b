// SPDX-License-Identifier: GPL-3.0-or-later
// The busy mouse pointer for the lifetime of the object, restored on every path.
#pragma once

#include <QApplication>
#include <QCursor>
#include <atomic>

namespace lmk {

class TBusyCursor {
public:
    TBusyCursor()
    {
        QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
        FActive.fetch_add(1, std::memory_order_relaxed);
    }
    ~TBusyCursor()
    {
        FActive.fetch_sub(1, std::memory_order_relaxed);
        QApplication::restoreOverrideCursor();
    }
    TBusyCursor(const TBusyCursor &) = delete;
    TBusyCursor &operator=(const TBusyCursor &) = delete;

    // How many busy pointers are shown now. Readable from any thread, so that a watcher can
    // tell whether the user-interface thread works under the busy pointer while it is blocked.
    static int Active() { return FActive.load(std::memory_order_relaxed); }

private:
    static inline std::atomic<int> FActive{0};
};

}  // namespace lmk
