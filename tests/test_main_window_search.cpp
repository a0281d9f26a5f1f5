// The Current Formula view's search in the main window: the name or the NDC
// typed key by key into the toolbar's search box, letters outside ASCII too,
// finds the formula whatever the case of its letters.  The record views'
// searches are tested on the test host (test_view_searches.cpp).
#include "cls_formula.h"
#include "database.h"
#include "frm_curr_formula.h"
#include "shell_fixture.h"
#include "view_factory.h"

#include <QLineEdit>
#include <QTest>

using namespace vlm;
using namespace vlm::app;
using namespace vlm::test;

namespace {

// The program with its real views over formulas whose names begin with
// letters outside ASCII, and one in ASCII.
struct MainWindowSearch : ShellFixture {
    void SetUp() override
    {
        prepare({}, [&](AppContext& boot) {
            const QSqlDatabase db = boot.openDB();
            for (const auto& [name, ndc] :
                 {std::pair{"Éther camphré", "ÆF-1"}, std::pair{"Ölbad", "F-2"}, std::pair{"Ketoprofen gel", "F-3"}}) {
                execSql(db,
                        QStringLiteral("INSERT INTO Formula (frm_Name, frm_NDC, frm_Quantity, frm_JarSize, "
                                       "frm_FormType, frm_GUID) VALUES (?, ?, 100, 5, 3, ?)"),
                        {QString::fromUtf8(name), QString::fromUtf8(ndc), QString::fromUtf8(name)});
            }
        });
        viewFactory = [this](ViewNumber n, frmMain& m) { return makeRecordView(ctx, n, m); };
        started();
    }
    // Types `text` into the search box key by key, letters outside ASCII
    // too, and presses Enter.
    void type(const QString& text)
    {
        QLineEdit* box = main->ActiveBar().tool(QStringLiteral("txtSearch")).lineEdit();
        ASSERT_NE(box, nullptr);
        box->clear();
        for (const QChar ch : text)
            QTest::sendKeyEvent(QTest::Click, box, Qt::Key_unknown, QString(ch), Qt::NoModifier);
        ASSERT_EQ(box->text(), text);
        QTest::keyClick(box, Qt::Key_Return);
    }
    frmCurrFormula& current() { return dynamic_cast<frmCurrFormula&>(*main->view(ViewCurrent)); }

    struct Search {
        const char* typed;
        const char* shown;  // "": nothing found
    };
    // Types each text into the Current Formula view, each time from a new
    // formula so that the search must find its formula again, and checks the
    // formula shown; no pick list and no error on the way.
    void expectShown(std::initializer_list<Search> searches)
    {
        pressTool(*main, QStringLiteral("FormBar"), QStringLiteral("cmdCurrent"));
        for (const Search& c : searches) {
            SCOPED_TRACE(c.typed);
            current().setFormula(std::make_shared<clsFormula>(ctx));
            type(QString::fromUtf8(c.typed));
            EXPECT_EQ(current().txtfrm_Name->text(), QString::fromUtf8(c.shown));
        }
        EXPECT_TRUE(dialogs.pickLists.empty());
        EXPECT_TRUE(err.reports().empty()) << err.tags().join(QLatin1Char(',')).toStdString();
    }
};

}  // namespace

TEST_F(MainWindowSearch, TheCurrentFormulaViewFindsItsFormulasWhateverTheCaseOfTheirLetters)
{
    expectShown({
        {"éther", "Éther camphré"},
        {"ÉTHER", "Éther camphré"},
        {"Éther", "Éther camphré"},
        {"#æf", "Éther camphré"},
        {"keto", "Ketoprofen gel"},
    });
}

// "%" and "_" typed are no wildcards: "Ketoprofen 1%" is not the 10 % cream,
// and nothing is made from it.
TEST_F(MainWindowSearch, TheCurrentFormulaViewTakesWildcardsAsTyped)
{
    for (const char* name : {"Ketoprofen 10% Cream", "Zinc_oxide paste"}) {
        execSql(ctx.openDB(),
                QStringLiteral("INSERT INTO Formula (frm_Name, frm_NDC, frm_Quantity, frm_JarSize, frm_FormType, "
                               "frm_GUID) VALUES (?, '', 100, 5, 3, ?)"),
                {QString::fromUtf8(name), QString::fromUtf8(name)});
    }
    expectShown({
        {"Ketoprofen 1%", ""},
        {"ketoprofen 10%", "Ketoprofen 10% Cream"},
        {"%", ""},
        {"E%Gel", ""},
        {"z%", ""},
        {"zinc_", "Zinc_oxide paste"},
    });
}
