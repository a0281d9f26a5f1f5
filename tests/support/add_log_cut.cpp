// A finished mix logged by a program that ends while the mixer panel's OK
// waits on the mixer (the OK that follows the log-initials dialog), the way
// a power cut or a kill would: at once, with nothing after it run and
// nothing cleaned up.  It exits with kCutShort inside that wait, 0 when the
// panel's OK was never pressed.  The program folder (settings and database)
// comes from $VELMORAN_HOME; the command line names the formula mixed and
// the quantity made; the initials typed are AB and CD.
#include "app_fakes.h"
#include "cls_log.h"
#include "error_reporter.h"
#include "mix_document.h"
#include "mix_logging.h"
#include "view_test_host.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include <cstdio>
#include <cstdlib>

#include <unistd.h>

namespace {
constexpr int kCutShort = 77;
}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 3)
        return 2;

    vlm::ErrorReporter err;
    vlm::test::ScriptedPrompter prompter;
    vlm::test::FakeShellDialogs dialogs;
    vlm::test::ViewTestHost host;
    vlm::test::FakeInitials::Script script{QStringLiteral("AB"), QStringLiteral("CD"), false, QString(), 0};
    // The panel's OK: its waits let events run, and the program ends in them.
    host.panel.onOK = [] {
        QEventLoop wait;
        QTimer::singleShot(0, [] {
            std::fflush(nullptr);
            _exit(kCutShort);
        });
        wait.exec();
    };
    host.dialogs.newInitials = [&script](vlm::app::AppContext&) {
        return std::make_unique<vlm::test::FakeInitials>(script);
    };
    vlm::app::AppContext ctx(err, prompter, dialogs);
    ctx.createOptions();

    pugi::xml_document formula;
    const QString xml = QStringLiteral("<Formula><ID>%1</ID><Name/><Type>3</Type><Size>4</Size><QTY>30</QTY>"
                                       "<Make>%2</Make><CustomMix PreGrind=\"0\" FreeSpin=\"1\"/></Formula>")
                            .arg(QString::fromLatin1(argv[1]), QString::fromLatin1(argv[2]));
    formula.load_string(xml.toUtf8().constData());
    pugi::xml_document results;
    results.load_string("<Results Value=\"03040001A\"><PreparationNumber Value=\"262\"/>"
                        "<HardwareVersion Value=\"V2.1\"/></Results>");
    vlm::app::logMix(ctx, host, vlm::app::MixDocument::read(formula), &results);
    return 0;
}
