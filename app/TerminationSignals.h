// SPDX-License-Identifier: GPL-3.0-or-later
// SIGTERM and SIGHUP (a kill, a logout without session management) reach the event loop as the
// signal EndRequested, so that the program can end as the close box ends it and write what it
// must. A second signal while the program is ending ends it at once.
#pragma once

#include <QObject>
#include <functional>

class QSocketNotifier;

namespace lmk {

class TTerminationSignals : public QObject {
    Q_OBJECT
public:
    // Installs the handlers; the destructor puts the system's defaults back. One object at a time.
    explicit TTerminationSignals(QObject *parent = nullptr);
    ~TTerminationSignals() override;

    // Whether a signal has arrived (the program is ending).
    static bool Received();

signals:
    void EndRequested();

private:
    QSocketNotifier *FNotifier = nullptr;
};

// Ends the program as the close box does, without the questions a signal cannot answer: every
// open modal dialog and message box is closed (as with Esc), so is every one that opens later (the
// program may still be starting), and then `end` runs from the event loop.
void EndWithoutQuestions(const std::function<void()> &end);

}  // namespace lmk
