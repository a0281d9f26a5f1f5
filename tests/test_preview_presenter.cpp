#include "preview_presenter.h"

#include "cups_server.h"
#include "full_disk.h"
#include "report_engine.h"
#include "report_fixture.h"
#include "rpt_formula.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPrinterInfo>
#include <QScreen>
#include <QTemporaryDir>

#include <functional>

#include <cups/cups.h>

#include <gtest/gtest.h>

using namespace vlm;
using namespace vlm::reports;

namespace {

std::shared_ptr<const RenderedReport> worksheet(int lines)
{
    return std::make_shared<RenderedReport>(test::renderedWorksheet(lines));
}

void deleteClosedWindows()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

}  // namespace

TEST(PreviewPresenter, ThePrinterIsTheNamedOneWhenInstalledElseTheDefault)
{
    const QStringList installed{QStringLiteral("Office Laser"), QStringLiteral("Labels")};
    const struct {
        const char* wanted;
        const char* printer;
    } cases[] = {
        {"Labels", "Labels"}, {"Office Laser", "Office Laser"},
        {"0", "Front Desk"},  // the setting's default when it is missing
        {"", "Front Desk"},   {"labels", "Front Desk"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(resolvePrinterName(QString::fromLatin1(c.wanted), installed, QStringLiteral("Front Desk")),
                  QString::fromLatin1(c.printer))
            << c.wanted;
    }
    EXPECT_EQ(resolvePrinterName(QStringLiteral("Labels"), {}, QString()), QString());
}

// Previews are modeless and several can be open; each keeps its pages until
// it is closed.
TEST(PreviewPresenter, EachPreviewOwnsItsPagesUntilItCloses)
{
    PreviewPresenter presenter;
    std::shared_ptr<const RenderedReport> first = worksheet(40);
    std::shared_ptr<const RenderedReport> second = worksheet(2);
    const std::weak_ptr<const RenderedReport> firstPages = first;
    const std::weak_ptr<const RenderedReport> secondPages = second;

    presenter.preview(std::move(first), {QStringLiteral("Formula Worksheet"), QString(), {true, 50, 0.8, 0.95}});
    presenter.preview(std::move(second), {QStringLiteral("Formula Log"), QString(), {}});
    const QList<QPrintPreviewDialog*> open = presenter.openPreviews();
    ASSERT_EQ(open.size(), 2);
    EXPECT_TRUE(open[0]->isVisible());
    EXPECT_TRUE(open[1]->isVisible());
    EXPECT_FALSE(open[0]->isModal());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_EQ(open[0]->windowTitle(), QStringLiteral("Formula Worksheet"));
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_EQ(open[0]->width(), int(screen.width() * 0.8));
    EXPECT_EQ(open[0]->height(), int(screen.height() * 0.95));

    // Each preview shows its own report's pages.
    EXPECT_EQ(open[0]->findChild<QPrintPreviewWidget*>()->pageCount(), 2);
    EXPECT_EQ(open[1]->findChild<QPrintPreviewWidget*>()->pageCount(), 1);

    EXPECT_FALSE(firstPages.expired());
    open[0]->close();
    deleteClosedWindows();
    EXPECT_TRUE(firstPages.expired());
    EXPECT_FALSE(secondPages.expired());
    ASSERT_EQ(presenter.openPreviews().size(), 1);

    presenter.openPreviews()[0]->close();
    deleteClosedWindows();
    EXPECT_TRUE(secondPages.expired());
    EXPECT_TRUE(presenter.openPreviews().isEmpty());
}

namespace {

struct Told {
    QString target;
    bool toFile;
    QString reason;
};

// A preview whose print dialog the test answers: `choose` sets where the
// printer prints (the PDF file named and its overwrite question answered
// Yes, or a printer), and every failure told is kept.
class PrintFromPreview : public ::testing::Test {
protected:
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("Worksheet.pdf"));
    std::function<void(QPrinter&)> choose = [this](QPrinter& p) {
        p.setOutputFormat(QPrinter::PdfFormat);
        p.setOutputFileName(pdf);
    };
    std::vector<Told> told;
    PreviewPresenter presenter{nullptr,
                               {[this](QPrinter& p, QWidget*) {
                                    choose(p);
                                    return true;
                                },
                                [this](const QString& target, bool toFile, const QString& reason) {
                                    told.push_back({target, toFile, reason});
                                }}};

    QPrintPreviewDialog* openPreview()
    {
        presenter.preview(worksheet(40), {QStringLiteral("Formula Worksheet"), QString(), {}});
        return presenter.openPreviews().constLast();
    }
    // Clicks the print button of the preview's tool bar.
    static void clickPrint(QPrintPreviewDialog* preview)
    {
        const QString text = QCoreApplication::translate("QPrintPreviewDialog", "Print");
        for (QAction* a : preview->findChildren<QAction*>()) {
            if (a->text() == text) {
                a->trigger();
                return;
            }
        }
        ADD_FAILURE() << "the preview has no print button";
    }
    void writeEarlierPdf(const QByteArray& bytes)
    {
        QFile f(pdf);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    QByteArray pdfBytes() const
    {
        QFile f(pdf);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    QStringList filesInFolder() const { return QDir(dir.path()).entryList(QDir::Files); }
};

}  // namespace

// A PDF that cannot be written is told once with the file and the reason;
// the preview stays open and an earlier PDF of that name is left whole.
TEST_F(PrintFromPreview, APdfThatCannotBeWrittenIsToldAndTheEarlierFileSurvives)
{
    const QByteArray earlier = "%PDF-1.4 the earlier worksheet";
    const struct {
        const char* name;
        bool earlierFile;
        test::FullDisk::Fault fault;
        long long bytesLeft;
        const char* reason;
    } cases[] = {
        {"full disk, new file", false, test::FullDisk::Fault::Write, 0, "No space left on device"},
        {"full disk, over an earlier PDF", true, test::FullDisk::Fault::Write, 0, "No space left on device"},
        {"disk full part way, over an earlier PDF", true, test::FullDisk::Fault::Write, 2000,
         "No space left on device"},
        {"disk failing as the data is put on it", true, test::FullDisk::Fault::Sync, 0, "Input/output error"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(pdf);
        if (c.earlierFile)
            writeEarlierPdf(earlier);
        told.clear();
        QPrintPreviewDialog* preview = openPreview();
        {
            test::FullDisk disk(dir.path(), c.fault, c.bytesLeft);
            clickPrint(preview);
            EXPECT_GT(disk.refusals(), 0);
        }
        ASSERT_EQ(told.size(), 1u);
        EXPECT_EQ(told[0].target, pdf);
        EXPECT_TRUE(told[0].toFile);
        EXPECT_EQ(told[0].reason, QString::fromLatin1(c.reason));
        EXPECT_TRUE(preview->isVisible());
        EXPECT_EQ(presenter.openPreviews().size(), 1);
        EXPECT_EQ(pdfBytes(), c.earlierFile ? earlier : QByteArray());
        EXPECT_EQ(filesInFolder(), c.earlierFile ? QStringList{QStringLiteral("Worksheet.pdf")} : QStringList{});
        preview->close();
        deleteClosedWindows();
    }
}

// Once there is room the same preview prints over the earlier PDF and
// closes, as after any good print.
TEST_F(PrintFromPreview, APdfPrintedOverAnEarlierOneReplacesItAndClosesThePreview)
{
    writeEarlierPdf("%PDF-1.4 the earlier worksheet");
    QPrintPreviewDialog* preview = openPreview();
    {
        test::FullDisk disk(dir.path());
        clickPrint(preview);
    }
    ASSERT_EQ(told.size(), 1u);
    ASSERT_TRUE(preview->isVisible());

    const QPointer<QPrintPreviewDialog> alive(preview);
    clickPrint(preview);
    EXPECT_EQ(told.size(), 1u);
    deleteClosedWindows();
    EXPECT_TRUE(alive.isNull() || !alive->isVisible());
    EXPECT_TRUE(presenter.openPreviews().isEmpty() || !presenter.openPreviews()[0]->isVisible());
    const QByteArray written = pdfBytes();
    EXPECT_TRUE(written.startsWith("%PDF-"));
    EXPECT_EQ(filesInFolder(), QStringList{QStringLiteral("Worksheet.pdf")});
    // A whole PDF, titled as the preview.
    const QString info = QString::fromUtf8(test::runTool(QStringLiteral("pdfinfo"), {pdf}));
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Title:\\s+Formula Worksheet\\n"))))
        << info.toStdString();
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+2\\n")))) << info.toStdString();
}

// A PDF file holds the pages of the range chosen in the print dialog, as a
// printer's job does: pages 2 to 2 of the two-page worksheet are its second
// page alone.  A range past the last page is told and leaves the earlier
// file and the preview as they were.
TEST_F(PrintFromPreview, APdfHoldsThePagesOfTheRangeChosen)
{
    const QByteArray earlier = "%PDF-1.4 the earlier worksheet";
    const struct {
        const char* name;
        QPrinter::PrintRange range;
        int from, to;
        int pages;  // 0: told, nothing written
        bool first, second;
    } cases[] = {
        {"every page", QPrinter::AllPages, 0, 0, 2, true, true},
        {"pages 2 to 2", QPrinter::PageRange, 2, 2, 1, false, true},
        {"pages 1 to 1", QPrinter::PageRange, 1, 1, 1, true, false},
        {"pages 1 to 2", QPrinter::PageRange, 1, 2, 2, true, true},
        {"pages 2 to 9", QPrinter::PageRange, 2, 9, 1, false, true},
        {"pages 3 to 4", QPrinter::PageRange, 3, 4, 0, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        writeEarlierPdf(earlier);
        told.clear();
        choose = [this, &c](QPrinter& p) {
            p.setOutputFormat(QPrinter::PdfFormat);
            p.setOutputFileName(pdf);
            p.setPrintRange(c.range);
            if (c.range == QPrinter::PageRange)
                p.setFromTo(c.from, c.to);
        };
        const QPointer<QPrintPreviewDialog> preview = openPreview();
        clickPrint(preview);
        deleteClosedWindows();
        if (c.pages == 0) {
            ASSERT_EQ(told.size(), 1u);
            EXPECT_EQ(told[0].target, pdf);
            EXPECT_EQ(told[0].reason.toStdString(), "No page of the report is in the range chosen.");
            EXPECT_TRUE(preview && preview->isVisible());
            EXPECT_EQ(pdfBytes(), earlier);
            preview->close();
            deleteClosedWindows();
            continue;
        }
        EXPECT_TRUE(told.empty()) << told[0].reason.toStdString();
        EXPECT_TRUE(!preview || !preview->isVisible());
        const QString info = QString::fromUtf8(test::runTool(QStringLiteral("pdfinfo"), {pdf}));
        EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+%1\\n").arg(c.pages))))
            << info.toStdString();
        // The group header is on the first page only, the 40th line on the second.
        const QString text = QString::fromUtf8(test::runTool(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")}));
        EXPECT_EQ(text.contains(QStringLiteral("Quantity to Make")), c.first) << text.toStdString();
        EXPECT_EQ(text.contains(QStringLiteral("Chemical 40")), c.second) << text.toStdString();
        EXPECT_EQ(filesInFolder(), QStringList{QStringLiteral("Worksheet.pdf")});
    }
}

namespace {

// Printing from a preview on the queues of a CUPS server of the test's own:
// one that takes jobs, one that refuses them ("not accepting jobs") and one
// that is paused (it takes jobs and holds them).  The preview prints on the
// printer it was opened for, as the report names it, and the print dialog
// is answered as it comes.
class PrintOnCups : public PrintFromPreview {
protected:
    test::CupsServer cups;

    void SetUp() override
    {
        QString error;
        ASSERT_TRUE(cups.start(&error)) << error.toStdString();
        ASSERT_TRUE(cups.addQueue(QStringLiteral("Accepting"), test::CupsServer::Queue::Accepting, &error))
            << error.toStdString();
        ASSERT_TRUE(cups.addQueue(QStringLiteral("Refusing"), test::CupsServer::Queue::Refusing, &error,
                                  QStringLiteral("Taken out of service")))
            << error.toStdString();
        ASSERT_TRUE(cups.addQueue(QStringLiteral("Paused"), test::CupsServer::Queue::Paused, &error))
            << error.toStdString();
        choose = [](QPrinter&) {};
    }

    QPrintPreviewDialog* openPreviewFor(const QString& printer, int lines = 40)
    {
        presenter.preview(worksheet(lines), {QStringLiteral("Formula Worksheet"), printer, {}});
        return presenter.openPreviews().constLast();
    }
    static bool isOpen(const QPointer<QPrintPreviewDialog>& preview)
    {
        deleteClosedWindows();
        return preview && preview->isVisible();
    }
};

}  // namespace

// What becomes of a print is what the queue answered: a queue that refuses
// the job is told once with the printer's name, the server's reason and
// the reason its administrator gave, and
// the preview stays open with no job made; a queue that takes it, or holds
// it while paused, closes the preview, tells nothing and has the job.
TEST_F(PrintOnCups, APrintIsToldOnlyWhenItsQueueRefusesIt)
{
    EXPECT_EQ(QPrinterInfo::defaultPrinterName().toStdString(), "Accepting");
    const struct {
        const char* queue;
        bool told;  // else the queue has the job
    } cases[] = {
        {"Refusing", true},
        {"Accepting", false},
        {"Paused", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.queue);
        const QString queue = QString::fromLatin1(c.queue);
        told.clear();
        const QPointer<QPrintPreviewDialog> preview = openPreviewFor(queue);
        ASSERT_EQ(preview->printer()->printerName().toStdString(), c.queue);
        clickPrint(preview);
        const QList<test::CupsServer::Job> jobs = cups.jobs(queue);
        if (c.told) {
            ASSERT_EQ(told.size(), 1u);
            EXPECT_EQ(told[0].target.toStdString(), c.queue);
            EXPECT_FALSE(told[0].toFile);
            EXPECT_EQ(told[0].reason.toStdString(),
                      "Destination \"Refusing\" is not accepting jobs.\nTaken out of service");
            EXPECT_TRUE(isOpen(preview));
            EXPECT_TRUE(jobs.isEmpty());
            preview->close();
        } else {
            EXPECT_TRUE(told.empty()) << told[0].reason.toStdString();
            EXPECT_FALSE(isOpen(preview));
            ASSERT_EQ(jobs.size(), 1);
            EXPECT_EQ(jobs[0].title.toStdString(), "Formula Worksheet");
            EXPECT_NE(jobs[0].state, IPP_JSTATE_CANCELED);
            EXPECT_NE(jobs[0].state, IPP_JSTATE_ABORTED);
        }
        deleteClosedWindows();
    }
    // The paused queue holds its job until it is resumed.
    EXPECT_EQ(cups.jobs(QStringLiteral("Paused")).at(0).state, IPP_JSTATE_PENDING);
    EXPECT_TRUE(cups.jobs(QStringLiteral("Refusing")).isEmpty());
}

// The refused print, tried again once the queue takes jobs, prints from the
// same preview.
TEST_F(PrintOnCups, ARefusedPrintCanBeTriedAgainFromTheSamePreview)
{
    const QPointer<QPrintPreviewDialog> preview = openPreviewFor(QStringLiteral("Refusing"));
    clickPrint(preview);
    ASSERT_EQ(told.size(), 1u);
    ASSERT_TRUE(isOpen(preview));

    QString error;
    ASSERT_TRUE(cups.run(QStringLiteral("cupsaccept"), {QStringLiteral("Refusing")}, &error)) << error.toStdString();
    clickPrint(preview);
    EXPECT_EQ(told.size(), 1u);
    EXPECT_FALSE(isOpen(preview));
    EXPECT_EQ(cups.jobs(QStringLiteral("Refusing")).size(), 1);
}

// The job carries what the print dialog chose: the copies, and only the
// pages of the range (a whole PDF of them, titled as the preview).
TEST_F(PrintOnCups, TheJobHasTheCopiesAndThePagesChosen)
{
    const QPointer<QPrintPreviewDialog> preview = openPreviewFor(QStringLiteral("Paused"));
    choose = [](QPrinter& p) {
        p.setCopyCount(3);
        p.setPrintRange(QPrinter::PageRange);
        p.setFromTo(2, 2);
    };
    clickPrint(preview);
    ASSERT_TRUE(told.empty()) << told[0].reason.toStdString();
    const QList<test::CupsServer::Job> jobs = cups.jobs(QStringLiteral("Paused"));
    ASSERT_EQ(jobs.size(), 1);
    EXPECT_EQ(cups.jobAttribute(jobs[0].id, "copies").toStdString(), "3");
    const QString info = QString::fromUtf8(test::runTool(QStringLiteral("pdfinfo"), {cups.documentPath(jobs[0].id)}));
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+1\\n")))) << info.toStdString();
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Title:\\s+Formula Worksheet\\n"))))
        << info.toStdString();
}
