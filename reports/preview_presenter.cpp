#include "preview_presenter.h"

#include "report_painter.h"
#include "twips.h"
#include "xls_export.h"

#include <QApplication>
#include <QGuiApplication>
#include <QPainter>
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

QString resolvePrinterName(const QString& wanted, const QStringList& installed, const QString& systemDefault)
{
    return !wanted.isEmpty() && installed.contains(wanted) ? wanted : systemDefault;
}

PreviewPresenter::PreviewPresenter(QWidget* parent) : m_parent(parent) {}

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

    // The dialog owns the pages through this connection: they go with it.
    QObject::connect(dialog, &QPrintPreviewDialog::paintRequested, dialog,
                     [report](QPrinter* target) { printReport(*report, *target); });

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
