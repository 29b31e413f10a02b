// SPDX-License-Identifier: GPL-3.0-or-later
// The private CUPS scheduler that the print tests' fixture starts (private_cups.sh): adding and
// removing queues, finding a finished job's PDF and reading it back as pictures with pdftoppm.
#pragma once

#include "imaging/Bitmap.h"

#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>

namespace lmktest {

inline const char *kTestQueue = "LumikonTest";

// True when CUPS_SERVER names a running private scheduler.
bool PrivateSchedulerRunning();
// Stops the private scheduler, or starts it afresh with its queue (private_cups.sh).
void StopScheduler();
void StartScheduler();
// Adds a cups-pdf queue of that name (accepting jobs) or removes it; runs lpadmin.
void AddQueue(const QString &name);
void RemoveQueue(const QString &name);
// Makes a queue refuse or accept jobs (cupsreject / cupsaccept).
void SetQueueAccepting(const QString &name, bool accepting);

// The title CUPS keeps for a job ("" when it knows none).
QString JobTitle(int job);
// Waits (up to a minute) until cups-pdf has written the job's PDF and returns its path ("" when
// it did not come).
QString WaitForJobPdf(int job);
// Waits for the job's PDF and deletes it, so the tests leave nothing in the user's PDF folder.
void DiscardJobPdf(int job);
// The PDF's pages rendered at `dpi` by pdftoppm.
QList<QImage> RenderPdf(const QString &pdf, int dpi);

// The mean absolute difference per channel (0 ... 255) between the two pictures after both
// are scaled to `size` by area averaging.
double MeanDifference(const QImage &a, const QImage &b, QSize size);

}  // namespace lmktest
