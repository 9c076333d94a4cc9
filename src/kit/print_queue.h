#pragma once
// The print server's own answer about a queue and about the job handed to
// it. Qt hands a CUPS job over inside QPainter::end() and keeps the
// server's answer to itself; libcups keeps the last answer of the thread,
// and that is read here.
#include <QString>
#include <functional>

class QPrinter;

namespace qev::kit {

struct PrintAnswer {
    bool taken = true;
    QString reason; // the server's words when it refused
};

// Whether the queue takes jobs now: refused when the server does not know
// it (its error) or rejects jobs (the queue's state message).
PrintAnswer queueAnswer(const QString& queue);

// The same for the printer before a job starts on it; a printer that writes
// to a file or records the page preview is taken.
PrintAnswer printerAnswer(const QPrinter& printer);

// Ends the job on the printer with `submit` (QPainter::end(),
// QTextDocument::print()), which hands it to the server, and returns the
// server's answer to that hand-over; refused also when `submit` fails.
PrintAnswer handOver(QPrinter& printer, const std::function<bool()>& submit);

// A whole job at once: asks the server first (nothing is drawn or sent when
// the queue takes no jobs), then hands the job over with `print`.
PrintAnswer printJob(QPrinter& printer, const std::function<bool()>& print);

// The "Erro de impressora" stop box for a print that did not reach the
// printer (printerErrorText).
void printerErrorBox(const QString& printer, const QString& reason);

} // namespace qev::kit
