// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/TerminationSignals.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QSocketNotifier>
#include <QTimer>
#include <QWidget>
#include <csignal>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>

namespace lmk {

namespace {

// The handler may only touch these: a flag and the writing end of a socket pair whose reading
// end the event loop watches (the usual way to bring a signal into an event loop safely).
volatile std::sig_atomic_t gReceived = 0;
int gSockets[2] = {-1, -1};

constexpr int kSignals[] = {SIGTERM, SIGHUP};

extern "C" void OnTerminationSignal(int signal)
{
    if (gReceived)
        _exit(128 + signal);  // asked again while ending: end at once
    gReceived = 1;
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(gSockets[1], &byte, 1);
}

}  // namespace

TTerminationSignals::TTerminationSignals(QObject *parent) : QObject(parent)
{
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, gSockets) != 0)
        throw std::runtime_error("Die Beendigungssignale können nicht empfangen werden.");
    gReceived = 0;
    FNotifier = new QSocketNotifier(gSockets[0], QSocketNotifier::Read, this);
    connect(FNotifier, &QSocketNotifier::activated, this, [this] {
        char byte;
        [[maybe_unused]] const ssize_t read = ::read(gSockets[0], &byte, 1);
        emit EndRequested();
    });
    struct sigaction action = {};
    action.sa_handler = OnTerminationSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signal : kSignals)
        ::sigaction(signal, &action, nullptr);
}

TTerminationSignals::~TTerminationSignals()
{
    for (const int signal : kSignals)
        std::signal(signal, SIG_DFL);
    delete FNotifier;
    ::close(gSockets[0]);
    ::close(gSockets[1]);
    gSockets[0] = gSockets[1] = -1;
}

bool TTerminationSignals::Received() { return gReceived != 0; }

namespace {

// Once the program is ending, nobody is there to answer a question: a modal window that still
// opens (the start of the program shows its notices one after another) is closed as soon as it
// shows, as with Esc.
class TModalCloser : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show && watched->isWidgetType()) {
            auto *widget = static_cast<QWidget *>(watched);
            if (widget->isWindow() && widget->isModal())
                QMetaObject::invokeMethod(widget, &QWidget::close, Qt::QueuedConnection);
        }
        return false;
    }
};

}  // namespace

void EndWithoutQuestions(const std::function<void()> &end)
{
    static QPointer<TModalCloser> closer;
    if (!closer) {
        closer = new TModalCloser(qApp);
        qApp->installEventFilter(closer);
    }
    // Closing a modal window ends its own event loop only when control returns to it; the end
    // therefore runs from the outermost loop, after every nested one has returned.
    while (QWidget *modal = QApplication::activeModalWidget())
        modal->close();
    QTimer::singleShot(0, qApp, end);
}

}  // namespace lmk
