#include "preview_presenter.h"

#include "cups_job.h"
#include "report_painter.h"
#include "twips.h"
#include "widget_prompter.h"
#include "xls_export.h"

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QGuiApplication>
#include <QPageRanges>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QScreen>
#include <QWidget>

namespace vlm::reports {

bool printReport(const RenderedReport& report, QPrinter& printer)
{
    printer.setFullPage(true);
    printer.setPageLayout(pageLayout(report));
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    paintPages(painter, printer, report, printer.resolution() / 1440.0);
    return painter.end();
}

bool printReportTo(const RenderedReport& report, QPrinter& printer, QString* error)
{
    auto fail = [error](const QString& reason) {
        if (error)
            *error = reason;
        return false;
    };
    const bool toFile = printer.outputFormat() == QPrinter::PdfFormat;
    if (toFile && printer.outputFileName().isEmpty())
        return fail(QStringLiteral("No file was named to print to."));
    if (!toFile && !printer.isValid())
        return fail(QStringLiteral("The printer is not installed."));
    // A file and a printer get the same pages: those of the range chosen.
    const RenderedReport pages = pagesToPrint(report, printer);
    if (pages.pages.empty())
        return fail(QStringLiteral("No page of the report is in the range chosen."));
    if (toFile)
        return writePdfFile(pages, printer.outputFileName(), error, printer.docName());
    // The pages go to the queue as a PDF through libcups, as Qt's own engine
    // sends them, but with the server's answer: Qt's engine drops it, so a
    // queue that refuses the job would pass for one that printed it.
    QByteArray pdf;
    QBuffer buffer(&pdf);
    buffer.open(QIODevice::WriteOnly);
    if (!writePdf(pages, buffer, error, printer.docName()))
        return false;
    CupsJob job(printer.printerName(), printer.docName());
    job.setOptions(jobOptions(PrintChoices::of(printer), pageLayout(pages)));
    return job.print(pdf, error) > 0;
}

RenderedReport pagesToPrint(const RenderedReport& report, const QPrinter& printer)
{
    const QPageRanges ranges = printer.pageRanges();
    if (printer.printRange() != QPrinter::PageRange || ranges.isEmpty())
        return report;
    RenderedReport chosen;
    for (std::size_t i = 0; i < report.pages.size(); ++i) {
        if (ranges.contains(int(i) + 1))
            chosen.pages.push_back(report.pages[i]);
    }
    return chosen;
}

QString resolvePrinterName(const QString& wanted, const QStringList& installed, const QString& systemDefault)
{
    return !wanted.isEmpty() && installed.contains(wanted) ? wanted : systemDefault;
}

namespace {

bool askWithPrintDialog(QPrinter& printer, QWidget* preview)
{
    // On the heap: the preview (and with it the dialog) may be closed while
    // the dialog waits.
    QPointer<QPrintDialog> ask = new QPrintDialog(&printer, preview);
    const bool chosen = ask->exec() == QDialog::Accepted;
    delete ask.data();
    return chosen;
}

// The preview's print button: asks where to print, prints, and closes the
// preview only when the pages were printed; a failure is told once and the
// preview stays open to try again.
void printFromPreview(QPrintPreviewDialog* preview, const RenderedReport& report, const PrintDialogs& dialogs)
{
    const QPointer<QPrintPreviewDialog> alive(preview);
    QPrinter& printer = *preview->printer();
    if (!dialogs.askPrinter(printer, preview) || !alive)
        return;
    QString error;
    if (printReportTo(report, printer, &error)) {
        preview->accept();
        return;
    }
    const bool toFile = printer.outputFormat() == QPrinter::PdfFormat;
    dialogs.tellFailed(toFile ? printer.outputFileName() : printer.printerName(), toFile, error);
}

// The print button of the preview dialog's tool bar.
QAction* printAction(QPrintPreviewDialog* preview)
{
    const QString text = QCoreApplication::translate("QPrintPreviewDialog", "Print");
    for (QAction* a : preview->findChildren<QAction*>()) {
        if (a->text() == text)
            return a;
    }
    return nullptr;
}

}  // namespace

PreviewPresenter::PreviewPresenter(QWidget* parent, PrintDialogs dialogs) : m_parent(parent)
{
    if (!dialogs.askPrinter)
        dialogs.askPrinter = askWithPrintDialog;
    if (!dialogs.tellFailed) {
        dialogs.tellFailed = [parent = m_parent](const QString& target, bool, const QString& reason) {
            WidgetPrompter(parent.data())
                .message(target + QLatin1Char('\n') + reason, MsgButtons::OK, MsgIcon::Critical, QString());
        };
    }
    m_dialogs = std::make_shared<const PrintDialogs>(std::move(dialogs));
}

PreviewPresenter::~PreviewPresenter() = default;

void PreviewPresenter::preview(std::shared_ptr<const RenderedReport> report, const PreviewSettings& settings)
{
    // A preview asked for inside a modal dialog (the worksheet of the
    // log-initials dialog) belongs to that dialog: it opens on top of it and
    // modal to it, so its buttons work while the dialog waits, and the dialog
    // is usable again once the preview is closed.  Any other preview is a
    // modeless window over the main window.
    QWidget* modalOwner = QApplication::activeModalWidget();
    auto* dialog = new QPrintPreviewDialog(modalOwner ? modalOwner : m_parent.data());
    dialog->setObjectName(QStringLiteral("ReportPreview"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(modalOwner ? Qt::WindowModal : Qt::NonModal);
    dialog->setWindowTitle(settings.caption);

    QPrinter* printer = dialog->printer();
    const QString name = resolvePrinterName(settings.printerName, QPrinterInfo::availablePrinterNames(),
                                            QPrinterInfo::defaultPrinterName());
    if (!name.isEmpty())
        printer->setPrinterName(name);
    printer->setFullPage(true);
    printer->setDocName(settings.caption);

    // The dialog owns the pages through these connections: they go with it.
    // Painting here fills the preview; printing is printFromPreview's.
    QObject::connect(dialog, &QPrintPreviewDialog::paintRequested, dialog,
                     [report](QPrinter* target) { printReport(*report, *target); });
    // Printing goes through printFromPreview, which tells a failure, instead
    // of the dialog's own, which closes the preview whatever became of it.
    if (QAction* print = printAction(dialog)) {
        QObject::disconnect(print, &QAction::triggered, dialog, nullptr);
        QObject::connect(print, &QAction::triggered, dialog,
                         [dialog, report, dialogs = m_dialogs] { printFromPreview(dialog, *report, *dialogs); });
    }

    if (settings.window.sized) {
        QScreen* screen = m_parent ? m_parent->screen() : QGuiApplication::primaryScreen();
        if (screen) {
            const QRect area = screen->availableGeometry();
            dialog->resize(int(area.width() * settings.window.widthOfScreen),
                           int(area.height() * settings.window.heightOfScreen));
            dialog->move(dialog->x(), area.top() + twipsToPixels(settings.window.top, Qt::Vertical, m_parent));
        }
    }
    m_previews.append(dialog);
    dialog->show();
}

bool PreviewPresenter::exportSpreadsheet(const RenderedReport& report, const QString& path, QString* error)
{
    return exportXlsFile(report, path, error);
}

QList<QPrintPreviewDialog*> PreviewPresenter::openPreviews() const
{
    QList<QPrintPreviewDialog*> out;
    m_previews.removeIf([](const QPointer<QPrintPreviewDialog>& p) { return p.isNull(); });
    for (const auto& p : m_previews)
        out.append(p.data());
    return out;
}

}  // namespace vlm::reports
