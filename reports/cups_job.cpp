#include "cups_job.h"

#include <QPageLayout>
#include <QPrintEngine>
#include <QPrinter>

#include <cups/cups.h>

#include <memory>

namespace vlm::reports {

namespace {

// The property under which Qt's print dialog leaves the CUPS options it set
// on the printer (pairs of name and value); Qt keeps its name private.
constexpr auto kCupsOptions = QPrintEngine::PrintEnginePropertyKey(0xfe00);

QString lastCupsError()
{
    const char* text = cupsLastErrorString();
    return text && *text ? QString::fromUtf8(text) : QStringLiteral("The printer did not take the job.");
}

// What the server keeps as the queue's state message: the reason its
// administrator gave for refusing jobs (cupsreject -r).  Empty when there is
// none, or when it is the text the server puts there itself when no reason
// was given.
QString refusalReason(http_t* http, const QByteArray& queue)
{
    char uri[HTTP_MAX_URI];
    if (httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", ippPort(), "/printers/%s",
                         queue.constData())
        < HTTP_URI_STATUS_OK)
        return {};
    ipp_t* request = ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr, "printer-state-message");
    const std::unique_ptr<ipp_t, void (*)(ipp_t*)> response(cupsDoRequest(http, request, "/"), ippDelete);
    ipp_attribute_t* message = ippFindAttribute(response.get(), "printer-state-message", IPP_TAG_TEXT);
    const char* text = message ? ippGetString(message, 0, nullptr) : nullptr;
    const QString reason = text ? QString::fromUtf8(text).trimmed() : QString();
    return reason == QLatin1String("Rejecting Jobs") ? QString() : reason;
}

// The server's reason for the last request that failed; for a queue that is
// not accepting jobs, followed on a line of its own by the reason its
// administrator gave, when there is one.
QString failure(http_t* http, const QByteArray& queue)
{
    const QString reason = lastCupsError();
    if (cupsLastError() != IPP_STATUS_ERROR_NOT_ACCEPTING_JOBS)
        return reason;
    const QString why = refusalReason(http, queue);
    return why.isEmpty() ? reason : reason + QLatin1Char('\n') + why;
}

// The options as libcups takes them, freed with the list.
struct CupsOptions {
    int count = 0;
    cups_option_t* options = nullptr;
    explicit CupsOptions(const QList<JobOption>& list)
    {
        for (const JobOption& o : list)
            count = cupsAddOption(o.first.constData(), o.second.constData(), count, &options);
    }
    ~CupsOptions() { cupsFreeOptions(count, options); }
    CupsOptions(const CupsOptions&) = delete;
    CupsOptions& operator=(const CupsOptions&) = delete;
};

}  // namespace

CupsJob::CupsJob(const QString& destination, const QString& title)
    : m_queue(destination.section(QLatin1Char('/'), 0, 0)), m_title(title)
{
}

void CupsJob::setOption(const QByteArray& name, const QByteArray& value)
{
    for (JobOption& o : m_options) {
        if (o.first == name) {
            o.second = value;
            return;
        }
    }
    m_options.append({name, value});
}

void CupsJob::setOptions(const QList<JobOption>& options)
{
    for (const JobOption& o : options)
        setOption(o.first, o.second);
}

int CupsJob::print(const QByteArray& pdf, QString* error) const
{
    auto fail = [error](const QString& reason) {
        if (error)
            *error = reason;
        return 0;
    };
    // One connection for the whole job, so that a server that cannot be
    // reached is told as such, not as a queue that is missing.
    const std::unique_ptr<http_t, void (*)(http_t*)> connection(
        httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1, 30000, nullptr), httpClose);
    http_t* http = connection.get();
    if (!http) {
        return fail(QStringLiteral("The printing service (CUPS) at %1 cannot be reached.")
                        .arg(QString::fromLocal8Bit(cupsServer())));
    }
    const QByteArray queue = m_queue.toUtf8();
    if (cups_dest_t* dest = cupsGetNamedDest(http, queue.constData(), nullptr)) {
        cupsFreeDests(1, dest);
    } else {
        return fail(cupsLastError() == IPP_STATUS_ERROR_NOT_FOUND ? QStringLiteral("The printer is not installed.")
                                                                  : lastCupsError());
    }
    const QByteArray title = m_title.toUtf8();
    const CupsOptions options(m_options);
    const int job = cupsCreateJob(http, queue.constData(), title.constData(), options.count, options.options);
    if (job <= 0)
        return fail(failure(http, queue));
    auto cancel = [&] {
        const QString reason = failure(http, queue);
        cupsCancelJob2(http, queue.constData(), job, 0);
        return fail(reason);
    };
    if (cupsStartDocument(http, queue.constData(), job, title.constData(), CUPS_FORMAT_PDF, 1) != HTTP_STATUS_CONTINUE)
        return cancel();
    constexpr qsizetype kChunk = 64 * 1024;
    bool whole = true;
    for (qsizetype at = 0; whole && at < pdf.size(); at += kChunk) {
        whole = cupsWriteRequestData(http, pdf.constData() + at, size_t(qMin(kChunk, pdf.size() - at)))
                == HTTP_STATUS_CONTINUE;
    }
    // The server's answer for the document, also after a failed write (its
    // reason is then the server's).
    if (cupsFinishDocument(http, queue.constData()) > IPP_STATUS_OK_CONFLICTING || !whole)
        return cancel();
    return job;
}

PrintChoices PrintChoices::of(const QPrinter& printer)
{
    PrintChoices c;
    c.copies = printer.copyCount();
    c.collate = printer.collateCopies();
    c.duplex = printer.duplex();
    c.colour = printer.colorMode();
    if (const QPrintEngine* engine = printer.printEngine()) {
        const QStringList set = engine->property(kCupsOptions).toStringList();
        for (qsizetype i = 0; i + 1 < set.size(); i += 2)
            c.cupsOptions.append(JobOption(set[i].toUtf8(), set[i + 1].toUtf8()));
    }
    return c;
}

QList<JobOption> jobOptions(const PrintChoices& choices, const QPageLayout& paper)
{
    QList<JobOption> options;
    auto add = [&options](const QByteArray& name, const QByteArray& value) { options.append(JobOption(name, value)); };
    add("media", paper.pageSize().key().toUtf8());
    if (choices.copies > 1) {
        add("copies", QByteArray::number(choices.copies));
        if (choices.collate)
            add("Collate", "True");
    }
    const bool portrait = paper.orientation() == QPageLayout::Portrait;
    switch (choices.duplex) {
    case QPrinter::DuplexNone: add("sides", "one-sided"); break;
    case QPrinter::DuplexAuto: add("sides", portrait ? "two-sided-long-edge" : "two-sided-short-edge"); break;
    case QPrinter::DuplexLongSide: add("sides", "two-sided-long-edge"); break;
    case QPrinter::DuplexShortSide: add("sides", "two-sided-short-edge"); break;
    }
    if (!portrait)
        add("landscape", "");
    if (choices.colour == QPrinter::GrayScale)
        add("print-color-mode", "monochrome");
    options.append(choices.cupsOptions);
    return options;
}

}  // namespace vlm::reports
