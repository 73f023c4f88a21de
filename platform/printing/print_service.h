// The print service (CUPS), reached only with bounded waits: a service that accepts a
// connection and never answers costs a couple of seconds, never minutes.
//
// The CUPS client library is loaded at the first use, not at start: it brings a good dozen
// libraries of its own that a program that never prints need not load.
#pragma once

#include <QIODevice>
#include <QString>

#include <map>
#include <string>

namespace stipendo::platform {

// How long the program waits on the print service for any one step.
inline constexpr int kPrintServiceWaitMs = 2000;

// Asks the print service the environment and configuration name whether it answers, in one
// question of at most kPrintServiceWaitMs, connecting included; the answer stands for a few
// seconds, so that a job asks once. When it does not answer, the CUPS library is pointed at no service for the rest of
// this program's use of it, until a later check finds the service answering again, so that the Print dialog and the
// printer lists behind it see "no printers" at once instead of waiting on it.
bool PrintServiceAnswers();

struct PrintJob {
    QByteArray queue;                            // the queue's name; empty: the default destination
    QIODevice* document = nullptr;               // the document (PDF) to send, open for reading
    QString title;                               // the job's name in the queue
    std::map<std::string, std::string> options;  // CUPS job options
};

struct PrintSubmission {
    bool accepted = false;
    QByteArray queue;  // the queue it went to, or was meant for (the default's name when known)
    QString error;     // why not, in CUPS's own words where it gives them
};

// Hands the document to the queue as one job. The job either is accepted whole or is cancelled:
// nothing half-sent reaches the printer.
PrintSubmission SubmitPrintJob(const PrintJob& job);

}  // namespace stipendo::platform
