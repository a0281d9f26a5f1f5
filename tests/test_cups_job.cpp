#include "cups_job.h"

#include "cups_server.h"
#include "report_painter.h"
#include "report_samples.h"

#include <QBuffer>
#include <QFile>
#include <QPageLayout>
#include <QPageSize>
#include <QPrintEngine>
#include <QPrinter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace vlm;
using namespace vlm::reports;

namespace {

std::string optionsText(const QList<JobOption>& options)
{
    QByteArray out;
    for (const JobOption& o : options)
        out += o.first + '=' + o.second + ' ';
    return out.trimmed().toStdString();
}

QPageLayout letter(QPageLayout::Orientation orientation = QPageLayout::Portrait)
{
    return QPageLayout(QPageSize(QPageSize::Letter), orientation, QMarginsF());
}

// The print dialog leaves its CUPS options on the printer's engine under
// this property.
constexpr auto kCupsOptions = QPrintEngine::PrintEnginePropertyKey(0xfe00);

}  // namespace

// The job carries the paper, the copies, the sides and the colour the print
// dialog chose, as Qt's own printing sends them.
TEST(CupsJob, TheOptionsAreThoseThePrintDialogLeft)
{
    const struct {
        const char* name;
        int copies;
        bool collate;
        QPrinter::DuplexMode duplex;
        QPrinter::ColorMode colour;
        QPageLayout::Orientation orientation;
        const char* options;
    } cases[] = {
        {"as it comes", 1, true, QPrinter::DuplexNone, QPrinter::Color, QPageLayout::Portrait,
         "media=Letter sides=one-sided"},
        {"copies collated", 2, true, QPrinter::DuplexNone, QPrinter::Color, QPageLayout::Portrait,
         "media=Letter copies=2 Collate=True sides=one-sided"},
        {"copies not collated", 3, false, QPrinter::DuplexNone, QPrinter::Color, QPageLayout::Portrait,
         "media=Letter copies=3 sides=one-sided"},
        {"long edge", 1, true, QPrinter::DuplexLongSide, QPrinter::Color, QPageLayout::Portrait,
         "media=Letter sides=two-sided-long-edge"},
        {"short edge", 1, true, QPrinter::DuplexShortSide, QPrinter::Color, QPageLayout::Portrait,
         "media=Letter sides=two-sided-short-edge"},
        {"both sides, portrait", 1, true, QPrinter::DuplexAuto, QPrinter::Color, QPageLayout::Portrait,
         "media=Letter sides=two-sided-long-edge"},
        {"both sides, landscape", 1, true, QPrinter::DuplexAuto, QPrinter::Color, QPageLayout::Landscape,
         "media=Letter sides=two-sided-short-edge landscape="},
        {"grey", 1, true, QPrinter::DuplexNone, QPrinter::GrayScale, QPageLayout::Portrait,
         "media=Letter sides=one-sided print-color-mode=monochrome"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PrintChoices choices;
        choices.copies = c.copies;
        choices.collate = c.collate;
        choices.duplex = c.duplex;
        choices.colour = c.colour;
        EXPECT_EQ(optionsText(jobOptions(choices, letter(c.orientation))), c.options);
    }
    // What the dialog's CUPS pages set comes last, as it was set.
    PrintChoices choices;
    choices.cupsOptions = {{"number-up", "2"}, {"job-hold-until", "indefinite"}};
    EXPECT_EQ(optionsText(jobOptions(choices, letter())),
              "media=Letter sides=one-sided number-up=2 job-hold-until=indefinite");
}

// Options set twice keep the later value, once.
TEST(CupsJob, ALaterOptionReplacesAnEarlierOne)
{
    CupsJob job(QStringLiteral("Office/duplex"));
    job.setOptions({{"copies", "2"}, {"sides", "one-sided"}});
    job.setOption("copies", "4");
    EXPECT_EQ(optionsText(job.options()), "copies=4 sides=one-sided");
    EXPECT_EQ(job.queue(), QStringLiteral("Office"));  // the instance is the client's
}

namespace {

class CupsJobOnServer : public ::testing::Test {
protected:
    test::CupsServer cups;
    QByteArray pdf;

    void SetUp() override
    {
        QString error;
        ASSERT_TRUE(cups.start(&error)) << error.toStdString();
        ASSERT_TRUE(cups.addQueue(QStringLiteral("Paused"), test::CupsServer::Queue::Paused, &error))
            << error.toStdString();
        ASSERT_TRUE(cups.addQueue(QStringLiteral("Refusing"), test::CupsServer::Queue::Refusing, &error))
            << error.toStdString();
        ASSERT_TRUE(cups.addQueue(QStringLiteral("Closed"), test::CupsServer::Queue::Refusing, &error,
                                  QStringLiteral("Taken out of service")))
            << error.toStdString();
        ASSERT_TRUE(cups.addQueue(QStringLiteral("Fermee"), test::CupsServer::Queue::Refusing, &error,
                                  QStringLiteral("Hors service : toner épuisé, voir l'accueil")))
            << error.toStdString();
        QBuffer out(&pdf);
        out.open(QIODevice::WriteOnly);
        ASSERT_TRUE(writePdf(test::renderedWorksheet(2), out, &error)) << error.toStdString();
    }
};

}  // namespace

// A job the server does not take is no job: its number is 0 and the
// server's reason is given, and for a queue that refuses jobs the reason its
// administrator gave (cupsreject -r), exactly, on a line of its own.
TEST_F(CupsJobOnServer, AJobTheServerDoesNotTakeGivesTheServersReason)
{
    const struct {
        const char* queue;
        const char* reason;
    } cases[] = {
        {"Refusing", "Destination \"Refusing\" is not accepting jobs."},
        {"Closed", "Destination \"Closed\" is not accepting jobs.\nTaken out of service"},
        {"Fermee", "Destination \"Fermee\" is not accepting jobs.\nHors service : toner épuisé, voir l'accueil"},
        {"Gone", "The printer is not installed."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.queue);
        const QString queue = QString::fromLatin1(c.queue);
        QString error;
        EXPECT_EQ(CupsJob(queue, QStringLiteral("Worksheet")).print(pdf, &error), 0);
        EXPECT_EQ(error.toStdString(), c.reason);
        EXPECT_TRUE(cups.jobs(queue).isEmpty());
    }
}

// What the print dialog left on the printer reaches the job: its copies and
// what its CUPS pages set; the queue keeps the whole document while it
// waits.
TEST_F(CupsJobOnServer, TheDialogsCupsOptionsReachTheJob)
{
    QPrinter printer;
    printer.setPrinterName(QStringLiteral("Paused"));
    ASSERT_EQ(printer.outputFormat(), QPrinter::NativeFormat);
    ASSERT_TRUE(printer.isValid());
    printer.printEngine()->setProperty(kCupsOptions, QStringList{QStringLiteral("number-up"), QStringLiteral("2"),
                                                                 QStringLiteral("job-priority"), QStringLiteral("80")});
    printer.setCopyCount(2);
    CupsJob job(printer.printerName(), QStringLiteral("Worksheet"));
    job.setOptions(jobOptions(PrintChoices::of(printer), letter()));
    QString error;
    const int id = job.print(pdf, &error);
    ASSERT_GT(id, 0) << error.toStdString();
    const QList<test::CupsServer::Job> jobs = cups.jobs(QStringLiteral("Paused"));
    ASSERT_EQ(jobs.size(), 1);
    EXPECT_EQ(jobs[0].id, id);
    EXPECT_EQ(jobs[0].title.toStdString(), "Worksheet");
    EXPECT_EQ(cups.jobAttribute(id, "number-up").toStdString(), "2");
    EXPECT_EQ(cups.jobAttribute(id, "job-priority").toStdString(), "80");
    EXPECT_EQ(cups.jobAttribute(id, "copies").toStdString(), "2");
    QFile spooled(cups.documentPath(id));
    ASSERT_TRUE(spooled.open(QIODevice::ReadOnly));
    EXPECT_EQ(spooled.readAll(), pdf);
}

// Without a server to take it (none listens where CUPS_SERVER points) the
// job is told as such, not as a missing queue.
TEST(CupsJob, AServerThatCannotBeReachedIsToldAsSuch)
{
    QTemporaryDir nowhere;
    const QString socket = nowhere.filePath(QStringLiteral("cups.sock"));
    test::CupsServerVariable server(socket);
    QString error;
    EXPECT_EQ(CupsJob(QStringLiteral("Accepting")).print("%PDF-1.4", &error), 0);
    EXPECT_EQ(error, QStringLiteral("The printing service (CUPS) at %1 cannot be reached.").arg(socket))
        << error.toStdString();
}
