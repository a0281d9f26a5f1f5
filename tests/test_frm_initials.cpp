// The log-initials dialog, driven by its controls, as the log of a finished
// mix shows it over a main window whose mixer panel records the OK it is
// given.
#include "cls_formula.h"
#include "database.h"
#include "frm_initials.h"
#include "frm_log.h"
#include "mix_document.h"
#include "mix_logging.h"
#include "modal.h"
#include "shell_fixture.h"
#include "view_test_host.h"
#include "xml_file.h"

#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPushButton>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

using namespace vlm;
using namespace vlm::app;
using namespace vlm::test;

namespace {

// The salve's own mixing program.
const char* const kOwnMix = "<CustomMix PreGrind=\"2\" FreeSpin=\"1\"><Mix LiftRPM=\"480\" MixRPM=\"600\" "
                            "MixTime=\"00:01:00\" Cycles=\"0\"/></CustomMix>";

// A mixing program as stored: the formula's, or one written out.
QString mixOf(const clsFormula& f)
{
    return xmlText(f.frm_Mix->child("CustomMix"));
}
QString mixOf(const char* xml)
{
    pugi::xml_document doc;
    doc.load_string(xml);
    return xmlText(doc.document_element());
}

struct Initials : ShellFixture {
    void SetUp() override
    {
        prepare({}, [this](AppContext& boot) {
            const QSqlDatabase db = boot.openDB();
            salve = insertedKey(execSql(db,
                                        QStringLiteral("INSERT INTO Formula (frm_Name, frm_Quantity, frm_Mix, "
                                                       "frm_GUID) VALUES ('Zinc salve', 100, ?, 'F-1')"),
                                        {QLatin1String(kOwnMix)}));
            const qint64 chem = insertedKey(
                execSql(db, QStringLiteral("INSERT INTO Chemical (chm_Name, chm_GUID) VALUES ('Zinc oxide', 'C-1')")));
            execSql(db, QStringLiteral("INSERT INTO FormChem (FormulaID, ChemicalID, fch_Qty) VALUES (?, ?, 20)"),
                    {salve, chem});
        });
        started();
    }
    // The Formula document of a mix of `key`, made as 50 in jar size 4.
    pugi::xml_document document(qint64 key)
    {
        pugi::xml_document doc;
        const QString xml = QStringLiteral("<Formula><ID>%1</ID><Name>Zinc salve</Name><Type>2</Type><Size>4</Size>"
                                           "<QTY>100</QTY><Make>50</Make><CustomMix PreGrind=\"1\" FreeSpin=\"0\"/>"
                                           "</Formula>")
                                .arg(key);
        doc.load_string(xml.toUtf8().constData());
        return doc;
    }
    // Runs the dialog for a document as the log of its mix does, on the
    // main window (its views are fakes: there is no held copy), with `act`
    // as the user; the formula it gives to log.
    std::shared_ptr<const clsFormula> run(qint64 key, const std::function<void(frmInitials&)>& act)
    {
        frmInitials dialog(ctx);
        pugi::xml_document results;
        results.load_string("<Results Value=\"03040001A\"><PreparationNumber Value=\"0042\"/></Results>");
        const int before = oks();
        auto driver = onModal<frmInitials>([&](frmInitials& d) { act(d); });
        const MixLogEntry entry = askMixLog(ctx, *main, dialog, MixDocument::read(document(key)), &results);
        EXPECT_TRUE(driver->fired());
        EXPECT_EQ(dialog.lbllog_Lot->text(), QStringLiteral("03040001A0042"));
        EXPECT_EQ(oks(), before);                         // closing it presses nothing yet
        acknowledgeMix(ctx, *main, bool(entry.formula));  // as the log does once it is written
        presses = oks() - before;
        return entry.formula;
    }
    static void type(QWidget* box, const QString& text) { QTest::keyClicks(box, text); }
    static void initials(frmInitials& d)
    {
        type(d.txtInitials, QStringLiteral("ab"));
        type(d.txtVerified, QStringLiteral("CDEF"));
    }
    int oks() { return int(recordedCalls().count(QStringLiteral("cmdOK_Click"))); }

    qint64 salve = 0;
    int presses = 0;
};

// The same with the main window's real preview windows.
struct InitialsPreview : Initials {
    void SetUp() override
    {
        realPreviews = true;
        Initials::SetUp();
    }
};

// The tool button of a preview's action with that text.
QToolButton* previewTool(QPrintPreviewDialog& preview, const QString& text)
{
    for (QToolBar* bar : preview.findChildren<QToolBar*>()) {
        for (QAction* action : bar->actions()) {
            if (action->text() == text)
                return qobject_cast<QToolButton*>(bar->widgetForAction(action));
        }
    }
    return nullptr;
}

// A click as the window system delivers it: to the widget's window, which
// drops it while a modal window blocks it.
void clickThroughWindow(QWidget* widget)
{
    QWidget* top = widget->window();
    QTest::mouseClick(top->windowHandle(), Qt::LeftButton, {}, widget->mapTo(top, widget->rect().center()));
}

}  // namespace

TEST_F(Initials, AMixWithAKeyLogsItsFormulaAsItWasMade)
{
    QString shownName;
    bool readOnly = false;
    std::shared_ptr<const clsFormula> f = run(salve, [&](frmInitials& d) {
        shownName = d.txtfrm_Name->text();
        readOnly = d.txtfrm_Name->isReadOnly();
        EXPECT_EQ(d.focusWidget(), d.txtInitials);
        initials(d);
        QTest::keyClick(d.txtInitials, Qt::Key_Return);
        EXPECT_EQ(d.focusWidget(), d.txtVerified);
        QTest::keyClick(d.txtVerified, Qt::Key_Return);
        EXPECT_EQ(d.focusWidget(), d.cmdOK);
        d.cmdOK->click();
    });
    ASSERT_TRUE(f);
    EXPECT_EQ(shownName, QStringLiteral("Zinc salve"));
    EXPECT_TRUE(readOnly);
    EXPECT_EQ(f->FormulaID, salve);
    EXPECT_EQ(f->makeQuantity(), 50);
    EXPECT_EQ(f->frm_FormType, 2);
    EXPECT_EQ(f->frm_JarSize, 4);
    EXPECT_EQ(mixOf(*f), mixOf("<CustomMix PreGrind=\"1\" FreeSpin=\"0\"/>"));  // the document's
    EXPECT_DOUBLE_EQ(f->Chemical().at(0).fch_Qty, 10.0);
    EXPECT_EQ(oks(), 1);
}

// Every way of closing the dialog, the keyboard's among them: Enter moves on
// from box to box and presses the button that has the focus; in the boxes it
// never closes the dialog.  Every way that leaves the mix unlogged asks
// first (here answered Yes).
TEST_F(Initials, ClosingWaysAsATable)
{
    auto keys = [](frmInitials& d, const char* text) { QTest::keyClicks(d.focusWidget(), QLatin1String(text)); };
    auto enter = [](frmInitials& d) { QTest::keyClick(d.focusWidget(), Qt::Key_Return); };
    const struct {
        const char* what;
        std::function<void(frmInitials&)> act;
        bool logged;
        int panelOKs;
        int messages;
        int questions;  // "This mix will not be logged.", answered Yes
    } cases[] = {
        {"OK with both initials",
         [](frmInitials& d) {
             initials(d);
             d.cmdOK->click();
         },
         true, 1, 0, 0},
        {"blank initials keep the dialog open",
         [](frmInitials& d) {
             type(d.txtInitials, QStringLiteral("AB"));
             d.txtVerified->setText(QStringLiteral("   "));
             d.cmdOK->click();
             EXPECT_TRUE(d.isVisible());
             d.cmdCancel->click();
         },
         false, 1, 2, 1},
        {"Cancel",
         [](frmInitials& d) {
             initials(d);
             d.cmdCancel->click();
         },
         false, 1, 1, 1},
        {"Escape",
         [](frmInitials& d) {
             initials(d);
             QTest::keyClick(&d, Qt::Key_Escape);
         },
         false, 1, 1, 1},
        {"the close box",
         [](frmInitials& d) {
             initials(d);
             d.close();
         },
         false, 1, 1, 1},
        {"the keyboard alone",
         [&](frmInitials& d) {
             keys(d, "ab");
             enter(d);
             EXPECT_EQ(d.focusWidget(), d.txtVerified);
             keys(d, "cd");
             enter(d);
             EXPECT_EQ(d.focusWidget(), d.cmdOK);
             EXPECT_TRUE(d.isVisible());
             enter(d);
         },
         true, 1, 0, 0},
        {"Enter before the verifier is typed",
         [&](frmInitials& d) {
             keys(d, "AB");
             enter(d);
             enter(d);
             EXPECT_TRUE(d.isVisible());
             EXPECT_EQ(d.focusWidget(), d.cmdOK);
             enter(d);  // the initials message; the dialog stays
             EXPECT_TRUE(d.isVisible());
             d.cmdCancel->click();
         },
         false, 1, 2, 1},
        {"Enter on Cancel",
         [&](frmInitials& d) {
             keys(d, "AB");
             enter(d);
             keys(d, "CD");
             enter(d);
             QTest::keyClick(d.focusWidget(), Qt::Key_Tab);
             EXPECT_EQ(d.focusWidget(), d.cmdCancel);
             enter(d);
         },
         false, 1, 1, 1},
    };
    QStringList told;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        recordedCalls().clear();
        prompter.shown.clear();
        prompter.answers.assign(size_t(c.questions), MsgResult::Yes);
        std::shared_ptr<const clsFormula> f = run(salve, c.act);
        EXPECT_EQ(bool(f), c.logged);
        EXPECT_EQ(oks(), c.panelOKs);
        EXPECT_EQ(presses, c.panelOKs);
        EXPECT_EQ(int(prompter.shown.size()), c.messages);
        told << prompter.texts();
    }
    const QString missing = QStringLiteral("Must designate initials of compounder and verifier to log.");
    const QString unlogged = QStringLiteral("This mix will not be logged.");
    EXPECT_EQ(told, QStringList({missing, unlogged, unlogged, unlogged, unlogged, missing, unlogged, unlogged}));
}

// Cancel, Escape and the close box each ask once whether the mix is to be
// left unlogged, No being the safe answer: No goes back to the dialog with
// what was typed, and OK then logs the mix; Yes leaves it unlogged.  The
// panel is told only once the dialog has closed, once.
TEST_F(Initials, LeavingAMixUnloggedIsAskedOnceAndNoKeepsTheDialog)
{
    const struct {
        const char* way;
        std::function<void(frmInitials&)> leave;
    } ways[] = {
        {"Cancel", [](frmInitials& d) { d.cmdCancel->click(); }},
        {"Escape", [](frmInitials& d) { QTest::keyClick(&d, Qt::Key_Escape); }},
        {"the close box", [](frmInitials& d) { d.close(); }},
    };
    for (const auto& w : ways) {
        for (const bool thenOK : {true, false}) {
            SCOPED_TRACE(std::string(w.way) + (thenOK ? ", No, then OK" : ", No, then Yes"));
            prompter.shown.clear();
            recordedCalls().clear();
            QString keptInitials, keptVerified;
            bool stayed = false;
            int toldMeanwhile = -1;
            std::shared_ptr<const clsFormula> f = run(salve, [&](frmInitials& d) {
                initials(d);
                prompter.answers = {MsgResult::No};
                w.leave(d);
                stayed = d.isVisible();
                keptInitials = d.txtInitials->text();
                keptVerified = d.txtVerified->text();
                toldMeanwhile = oks();
                if (thenOK) {
                    d.cmdOK->click();
                } else {
                    prompter.answers = {MsgResult::Yes};
                    w.leave(d);
                }
            });
            EXPECT_TRUE(stayed);
            EXPECT_EQ(keptInitials + QLatin1Char('/') + keptVerified, QStringLiteral("AB/CDE"));
            EXPECT_EQ(toldMeanwhile, 0);
            EXPECT_EQ(oks(), 1);
            EXPECT_EQ(bool(f), thenOK);
            const QString unlogged = QStringLiteral("This mix will not be logged.");
            ASSERT_EQ(prompter.texts(), thenOK ? QStringList{unlogged} : QStringList({unlogged, unlogged}));
            const ScriptedPrompter::Shown& asked = prompter.shown.front();
            EXPECT_EQ(asked.buttons, MsgButtons::YesNo);
            EXPECT_EQ(asked.defaultButton, MsgResult::No);
            EXPECT_EQ(asked.title, QStringLiteral("Velmoran Control Panel"));
        }
    }
}

// Initials are logged as typed, letters of any script as their capitals,
// accents and all; what is no letter is refused at OK with a message naming
// the box, and the dialog stays open.  A log's initials edited in the Logs
// view follow the same rule: every row is typed there too and saved.
TEST_F(Initials, InitialsKeepEveryLetterAndRefuseTheRest)
{
    const qint64 log =
        insertedKey(execSql(ctx.openDB(), QStringLiteral("INSERT INTO Log (log_Name, log_Initials, log_Verified, "
                                                         "log_Date) VALUES ('Zinc salve', 'XY', 'ZW', "
                                                         "'2024-03-01 10:15:30')")));
    ViewTestHost host;
    frmLog logs(ctx, host);
    logs.Form_Load();
    logs.resize(900, 600);
    logs.show();
    host.select(logs, QStringLiteral("cmdLogs"));
    auto stored = [&] {
        return execSql(ctx.openDB(),
                       QStringLiteral("SELECT log_Initials || '/' || log_Verified FROM Log WHERE LogID = ?"), {log});
    };
    auto storedNow = [&] {
        QSqlQuery q = stored();
        return q.next() ? q.value(0).toString() : QString();
    };

    // Key by key as a keyboard of that script types them.
    auto keys = [](QLineEdit* box, const QString& text) {
        for (const QChar ch : text)
            QTest::sendKeyEvent(QTest::Click, box, Qt::Key_unknown, QString(ch), Qt::NoModifier);
    };
    const QString logged = QStringLiteral("The initials in \"Logged\" may be letters only.");
    const QString verified = QStringLiteral("The initials in \"Verified\" may be letters only.");
    const struct {
        const char* initials;
        const char* verifier;
        const char* shownInitials;  // the box as it shows and logs them
        const char* shownVerifier;
        QString refused;  // the message; empty: logged
    } cases[] = {
        {"ém", "øk", "ÉM", "ØK", {}},
        {"ÉM", "ØK", "ÉM", "ØK", {}},
        {"жк", "αβγ", "ЖК", "ΑΒΓ", {}},
        {"ßa", "ñ", "ßA", "Ñ", {}},                // each letter its own capital
        {"e\u0301m", "ab", "E\u0301M", "AB", {}},  // an accent typed apart
        {"émil", "cdef", "ÉMI", "CDE", {}},        // three at most, as before
        {"a1", "cd", "A1", "CD", logged},
        {"ab", "c-d", "AB", "C-D", verified},
        {"a b", "cd", "A B", "CD", logged},
        {"\u0301a", "cd", "\u0301A", "CD", logged},  // an accent on no letter
        {"j.1", "cd", "J.1", "CD", logged},
        {"ab", "7?", "AB", "7?", verified},
        {"jm", "kl", "JM", "KL", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.initials);
        prompter.shown.clear();
        QString inInitials, inVerified;
        bool stayed = false;
        QString focus;
        QStringList told;
        std::shared_ptr<const clsFormula> f = run(salve, [&](frmInitials& d) {
            keys(d.txtInitials, QString::fromUtf8(c.initials));
            keys(d.txtVerified, QString::fromUtf8(c.verifier));
            inInitials = d.initials();
            inVerified = d.verified();
            QTest::mouseClick(d.cmdOK, Qt::LeftButton);
            told = prompter.texts();
            stayed = d.isVisible();
            focus = d.focusWidget() ? d.focusWidget()->objectName() : QString();
            if (stayed) {
                prompter.answers = {MsgResult::Yes};
                d.cmdCancel->click();
            }
        });
        EXPECT_EQ(inInitials, QString::fromUtf8(c.shownInitials));
        EXPECT_EQ(inVerified, QString::fromUtf8(c.shownVerifier));
        EXPECT_EQ(stayed, !c.refused.isEmpty());
        EXPECT_EQ(bool(f), c.refused.isEmpty());
        EXPECT_EQ(told, c.refused.isEmpty() ? QStringList() : QStringList{c.refused});
        if (!c.refused.isEmpty()) {
            EXPECT_EQ(focus, QLatin1String(c.refused == logged ? "txtInitials" : "txtVerified"));
        }

        // The same typed over a log's initials in the Logs view, and saved.
        prompter.shown.clear();
        const QString before = storedNow();
        host.press(QStringLiteral("cmdEdit"));
        logs.txtlog_Initials->selectAll();
        keys(logs.txtlog_Initials, QString::fromUtf8(c.initials));
        logs.txtlog_Verified->selectAll();
        keys(logs.txtlog_Verified, QString::fromUtf8(c.verifier));
        EXPECT_EQ(logs.txtlog_Initials->text(), QString::fromUtf8(c.shownInitials));
        EXPECT_EQ(logs.txtlog_Verified->text(), QString::fromUtf8(c.shownVerifier));
        host.press(QStringLiteral("cmdSave"));
        EXPECT_EQ(prompter.texts(), c.refused.isEmpty() ? QStringList() : QStringList{c.refused});
        EXPECT_EQ(logs.formLocked(), c.refused.isEmpty());
        if (c.refused.isEmpty()) {
            EXPECT_EQ(storedNow(),
                      QString::fromUtf8(c.shownInitials) + QLatin1Char('/') + QString::fromUtf8(c.shownVerifier));
        } else {
            EXPECT_EQ(storedNow(), before);
            EXPECT_EQ(logs.focusWidget(), c.refused == logged ? logs.txtlog_Initials : logs.txtlog_Verified);
            host.press(QStringLiteral("cmdCancel"));
        }
    }
    EXPECT_TRUE(err.reports().empty()) << err.tags().join(QLatin1Char(',')).toStdString();
}

TEST_F(Initials, AMixWithoutAKeyIsLoggedUnderATypedName)
{
    makeDialogs.quantityAnswers = {{30, false}};
    std::shared_ptr<const clsFormula> f = run(0, [](frmInitials& d) {
        EXPECT_FALSE(d.txtfrm_Name->isReadOnly());
        EXPECT_TRUE(d.txtfrm_Name->text().isEmpty());
        type(d.txtfrm_Name, QStringLiteral("Zinc"));
        QTest::keyClick(d.txtfrm_Name, Qt::Key_Return);
        EXPECT_EQ(d.txtfrm_Name->text(), QStringLiteral("Zinc salve"));
        EXPECT_EQ(d.focusWidget(), d.txtInitials);
        initials(d);
        d.cmdOK->click();
    });
    ASSERT_TRUE(f);
    EXPECT_EQ(makeDialogs.quantityPresets.at(0).MakeQty, 100);
    EXPECT_EQ(f->makeQuantity(), 30);
    EXPECT_DOUBLE_EQ(f->Chemical().at(0).fch_Qty, 6.0);
    // A mix without a key ("Get last ID" clears the panel first) brings no
    // program of its own: the formula's program and the jar of 30 stand.
    EXPECT_EQ(f->frm_JarSize, 3);
    EXPECT_EQ(mixOf(*f), mixOf(kOwnMix));
}

TEST_F(Initials, OKWithoutAFormulaToLogKeepsTheDialogOpen)
{
    // A name not searched yet, then a name that matches nothing, then
    // Cancel: the deliberate way not to log.
    std::shared_ptr<const clsFormula> f = run(0, [this](frmInitials& d) {
        type(d.txtfrm_Name, QStringLiteral("Zinc"));
        initials(d);
        d.cmdOK->click();
        EXPECT_TRUE(d.isVisible());
        d.txtfrm_Name->setText(QStringLiteral("Nothing like it"));
        QTest::keyClick(d.txtfrm_Name, Qt::Key_Return);
        EXPECT_EQ(d.txtfrm_Name->text(), QString());
        d.cmdOK->click();
        EXPECT_TRUE(d.isVisible());
        EXPECT_EQ(oks(), 0);
        prompter.answers = {MsgResult::Yes};
        d.cmdCancel->click();
    });
    EXPECT_FALSE(f);
    EXPECT_EQ(oks(), 1);
    EXPECT_EQ(prompter.texts().count(
                  QStringLiteral("Please choose the formula of this mix (type its name and press Enter), or press "
                                 "Cancel not to log it.")),
              2);
}

TEST_F(Initials, AFormulaDeletedSinceTheMixFallsBackToTheTypedName)
{
    const qint64 other = insertedKey(execSql(
        ctx.openDB(),
        QStringLiteral("INSERT INTO Formula (frm_Name, frm_Quantity, frm_GUID) VALUES ('Cold cream', 60, 'F-2')")));
    execSql(ctx.openDB(), QStringLiteral("DELETE FROM Formula WHERE FormulaID = ?"), {other});
    makeDialogs.quantityAnswers = {{50, false}};
    std::shared_ptr<const clsFormula> f = run(other, [](frmInitials& d) {
        // The box takes the name typed; the old name is the hint.
        EXPECT_FALSE(d.txtfrm_Name->isReadOnly());
        EXPECT_EQ(d.focusWidget(), d.txtfrm_Name);
        EXPECT_EQ(d.txtfrm_Name->text(), QString());
        EXPECT_EQ(d.txtfrm_Name->placeholderText(), QStringLiteral("Zinc salve"));
        type(d.txtfrm_Name, QStringLiteral("Zinc"));
        EXPECT_EQ(d.txtfrm_Name->text(), QStringLiteral("Zinc"));
        QTest::keyClick(d.txtfrm_Name, Qt::Key_Return);
        EXPECT_EQ(d.txtfrm_Name->text(), QStringLiteral("Zinc salve"));
        initials(d);
        d.cmdOK->click();
    });
    ASSERT_TRUE(f);  // the mix is still logged
    EXPECT_EQ(f->FormulaID, salve);
    // It ran the program and the jar of its document.
    EXPECT_EQ(f->frm_JarSize, 4);
    EXPECT_EQ(f->Chemical().at(0).fch_Qty, 10.0);
    EXPECT_EQ(mixOf(*f), mixOf("<CustomMix PreGrind=\"1\" FreeSpin=\"0\"/>"));
}

TEST_F(Initials, CancelInTheQuantityDialogLeavesNothingToLogAndKeepsTheName)
{
    std::shared_ptr<const clsFormula> f = run(0, [this](frmInitials& d) {
        type(d.txtfrm_Name, QStringLiteral("Zinc"));
        QTest::keyClick(d.txtfrm_Name, Qt::Key_Return);            // the quantity dialog is cancelled
        EXPECT_EQ(d.txtfrm_Name->text(), QStringLiteral("Zinc"));  // to be tried again
        initials(d);
        d.cmdOK->click();
        EXPECT_TRUE(d.isVisible());
        prompter.answers = {MsgResult::Yes};
        d.cmdCancel->click();
    });
    EXPECT_FALSE(f);
}

// The worksheet of a formula typed by name, with Print Worksheet ticked,
// opens over the log-initials dialog and modal to it: its Print button,
// clicked, prints (here to a PDF file); closed, it leaves the dialog usable.
TEST_F(InitialsPreview, TheWorksheetPreviewOverTheDialogPrintsAndGivesItBack)
{
    const QString pdf = home.file(QStringLiteral("worksheet.pdf"));
    makeDialogs.quantityAnswers = {{30, true}};
    bool printed = false;
    std::shared_ptr<const clsFormula> f = run(0, [&](frmInitials& d) {
        type(d.txtfrm_Name, QStringLiteral("Zinc"));
        QTest::keyClick(d.txtfrm_Name, Qt::Key_Return);
        auto* preview = qobject_cast<QPrintPreviewDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(preview, nullptr);
        EXPECT_EQ(preview->parentWidget(), &d);  // owned by the dialog, on top of it
        EXPECT_EQ(preview->windowModality(), Qt::WindowModal);
        preview->printer()->setOutputFormat(QPrinter::PdfFormat);
        preview->printer()->setOutputFileName(pdf);
        preview->resize(1000, 700);  // every tool on the toolbar
        ASSERT_TRUE(QTest::qWaitForWindowExposed(preview));
        QToolButton* print = previewTool(*preview, QStringLiteral("Print"));
        ASSERT_NE(print, nullptr);
        auto printDialog = onModal<QPrintDialog>([](QPrintDialog& p) { p.accept(); });
        clickThroughWindow(print);
        printed = printDialog->fired();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(d.findChild<QPrintPreviewDialog*>(), nullptr);  // printing closed it
        EXPECT_EQ(QApplication::activeModalWidget(), &d);
        // The dialog takes the user's keys and clicks again.
        clickThroughWindow(d.txtInitials);
        QTest::keyClicks(d.txtInitials, QStringLiteral("ab"));
        QTest::keyClicks(d.txtVerified, QStringLiteral("CD"));
        clickThroughWindow(d.cmdOK);
    });
    EXPECT_TRUE(printed);
    EXPECT_GT(QFileInfo(pdf).size(), 0);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->makeQuantity(), 30);
}
