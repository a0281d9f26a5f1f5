#pragma once

// A print job handed to a CUPS queue through libcups, the library Qt's own
// printing goes through, so that the server's answer is known: the job's
// number once the queue has taken the whole document, or the server's reason
// when it did not (a queue that refuses jobs, with the reason its
// administrator gave on a line of its own, a queue that is gone, a server
// that cannot be reached).  Qt's print engine sends its job the same way but
// drops that answer.  A queue that takes the job and holds it (a paused
// printer) has taken it: the job waits there.

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QPrinter>
#include <QString>

class QPageLayout;

namespace vlm::reports {

using JobOption = QPair<QByteArray, QByteArray>;

class CupsJob {
public:
    // `destination` is the queue as Qt names it: its name, and an instance
    // after a slash ("Office/duplex"), which the queue itself does not know.
    explicit CupsJob(const QString& destination, const QString& title = {});

    // Adds an option of the job ("copies", "sides", ...); a later value of
    // the same option replaces an earlier one.
    void setOption(const QByteArray& name, const QByteArray& value);
    void setOptions(const QList<JobOption>& options);
    const QList<JobOption>& options() const { return m_options; }

    // The queue's name, without an instance.
    const QString& queue() const { return m_queue; }

    // Sends `pdf` as the job's only document.  The job's number, or 0 with
    // the server's reason in `error` (the job, if the server made one, is
    // cancelled then).
    int print(const QByteArray& pdf, QString* error) const;

private:
    QString m_queue;
    QString m_title;
    QList<JobOption> m_options;
};

// What the print dialog chose for a job, read from the printer it set up.
struct PrintChoices {
    int copies = 1;
    bool collate = true;
    QPrinter::DuplexMode duplex = QPrinter::DuplexNone;
    QPrinter::ColorMode colour = QPrinter::Color;
    // What the dialog's CUPS pages set (pages per sheet, a page set, job
    // hold, banners, the printer's own properties): names and values.
    QList<JobOption> cupsOptions;

    static PrintChoices of(const QPrinter& printer);
};

// The options of a job as Qt's own printing sends them: the paper of the
// pages (`paper`), the copies and their collation, the sides, grey scale,
// then what the dialog's CUPS pages set.
QList<JobOption> jobOptions(const PrintChoices& choices, const QPageLayout& paper);

}  // namespace vlm::reports
