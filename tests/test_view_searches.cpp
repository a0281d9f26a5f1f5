// Every record view's search, and the pick lists that the views' Add buttons
// open, find a record whatever the case of its letters, accented and other
// letters outside ASCII included; the search markers keep their columns.  The
// four record views on the test host, over a real database file.  The Current
// Formula view's search, typed into the main window's search box, is tested
// in test_main_window_search.cpp.
#include "another_writer.h"
#include "database.h"
#include "frm_search_rs.h"
#include "held_database.h"
#include "modal.h"
#include "model_check.h"
#include "record_grid.h"
#include "record_views_fixture.h"

#include <QApplication>
#include <QDate>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

#include <algorithm>

using namespace vlm;
using namespace vlm::app;
using namespace vlm::test;

namespace {

QString u8(const char* text)
{
    return QString::fromUtf8(text);
}

// The four record views, loaded on one host as the main window loads them,
// names in English order.
struct ViewSearches : RecordViewsFixture {
    void SetUp() override
    {
        ctx.gOptions->setDefCurrency(QStringLiteral("$"));
        seed();
        for (ViewNumber n : {ViewFormulas, ViewChemicals, ViewLogs, ViewPatients})
            load(n);
    }
    // Rows with the fields the searches look at.
    qint64 addRow(const char* sql, const QVariantList& values)
    {
        return insertedKey(execSql(ctx.openDB(), QLatin1String(sql), values));
    }
    qint64 addChemical(const char* name, const char* ndc, const char* lot)
    {
        return addRow(
            "INSERT INTO Chemical (chm_Name, chm_NDC, chm_Lot, chm_Cost, chm_GUID) VALUES (?, ?, ?, 10000, ?)",
            {u8(name), u8(ndc), u8(lot), u8(name)});
    }
    qint64 addFormula(const char* name, const char* ndc)
    {
        return addRow("INSERT INTO Formula (frm_Name, frm_NDC, frm_Quantity, frm_JarSize, frm_FormType, frm_GUID) "
                      "VALUES (?, ?, 100, 5, 3, ?)",
                      {u8(name), u8(ndc), u8(name)});
    }
    qint64 addLog(qint64 formula, const char* name, const char* ndc, const char* lot, const char* date)
    {
        return addRow("INSERT INTO Log (FormulaID, log_Name, log_NDC, log_Lot, log_Date, log_Quantity) "
                      "VALUES (?, ?, ?, ?, ?, 30)",
                      {formula, u8(name), u8(ndc), u8(lot), u8(date)});
    }
    qint64 addPatient(const char* last, const char* first, const char* phone)
    {
        return addRow("INSERT INTO Patient (pat_LName, pat_FName, pat_Phone) VALUES (?, ?, ?)",
                      {u8(last), u8(first), u8(phone)});
    }
    // Chemicals, formulas, logs and patients whose names begin with letters
    // outside ASCII, and one of each in ASCII.
    void seed()
    {
        ether = addChemical("Éther éthylique", "ÆB-100", "Lö-7");
        ethanol = addChemical("Éthanol", "200", "L-8");
        keto = addChemical("Ketoprofen", "300", "K-9");
        camphor = addFormula("Éther camphré", "ÆF-1");
        bath = addFormula("Ölbad", "F-2");
        gel = addFormula("Ketoprofen gel", "F-3");
        camphorLog = addLog(camphor, "Éther camphré", "ÆF-1", "Lö-1", "2025-04-30 14:05:00");
        gelLog = addLog(gel, "Ketoprofen gel", "F-3", "K-2", "2025-04-30 14:05:00");
        astrom = addPatient("Åström", "Émile", "555-1");
        oster = addPatient("Øster", "Ida", "555-2");
        kent = addPatient("Kent", "Jo", "777-3");
    }

    void cmd(const char* name) { host.press(QLatin1String(name)); }
    // The search text as the search box hands it over when Enter is pressed.
    void type(const QString& text) { host.press(QStringLiteral("txtSearch"), text); }
    // The name of the record the view shows, as its boxes show it.
    QString shown(ViewNumber n)
    {
        switch (n) {
        case ViewCurrent: break;
        case ViewFormulas: return view<frmFormula>(n)->txtfrm_Name->text();
        case ViewChemicals: return view<frmChemical>(n)->txtchm_Name->text();
        case ViewLogs: return view<frmLog>(n)->txtlog_Name->text();
        case ViewPatients: {
            const frmPatient& p = *view<frmPatient>(n);
            return p.txtpat_LName->text() + QStringLiteral(", ") + p.txtpat_FName->text();
        }
        }
        return {};
    }
    // Leaves the record `name`, so that a search must find it again.
    void leave(ViewNumber n, const QString& name)
    {
        cmd("cmdFirst");
        if (shown(n) == name)
            cmd("cmdNext");
        ASSERT_NE(shown(n), name);
    }
    static std::vector<qint64> sorted(std::vector<qint64> keys)
    {
        std::sort(keys.begin(), keys.end());
        return keys;
    }

    qint64 ether = 0, ethanol = 0, keto = 0;
    qint64 camphor = 0, bath = 0, gel = 0;
    qint64 camphorLog = 0, gelLog = 0;
    qint64 astrom = 0, oster = 0, kent = 0;
    EnglishNames english;
};

}  // namespace

TEST_F(ViewSearches, EveryViewFindsItsRecordsWhateverTheCaseOfTheirLetters)
{
    const struct {
        ViewNumber view;
        const char* typed;
        std::vector<qint64> listed;  // the pick list's rows (none: no list)
        qint64 picked;
        const char* shown;  // "": nothing found
    } cases[] = {
        {ViewFormulas, "éther", {}, 0, "Éther camphré"},
        {ViewFormulas, "ÉTHER CAMPHRÉ", {}, 0, "Éther camphré"},
        {ViewFormulas, "ölbad", {}, 0, "Ölbad"},
        {ViewFormulas, "ÖL", {}, 0, "Ölbad"},
        {ViewFormulas, "# æf-1", {}, 0, "Éther camphré"},
        {ViewFormulas, "KETO", {}, 0, "Ketoprofen gel"},
        {ViewFormulas, "ether", {}, 0, ""},  // an accent is no case
        {ViewChemicals, "éther", {}, 0, "Éther éthylique"},
        {ViewChemicals, "ÉTHER", {}, 0, "Éther éthylique"},
        {ViewChemicals, "Éther", {}, 0, "Éther éthylique"},
        {ViewChemicals, "éTH", {ether, ethanol}, ethanol, "Éthanol"},
        {ViewChemicals, "$LÖ", {}, 0, "Éther éthylique"},
        {ViewChemicals, "#æb", {}, 0, "Éther éthylique"},
        {ViewChemicals, "keto", {}, 0, "Ketoprofen"},
        {ViewLogs, "éther", {}, 0, "Éther camphré"},
        {ViewLogs, "ÉTHER", {}, 0, "Éther camphré"},
        {ViewLogs, "?lÖ", {}, 0, "Éther camphré"},
        {ViewLogs, "#Æf", {}, 0, "Éther camphré"},
        {ViewLogs, "KETOPROFEN", {}, 0, "Ketoprofen gel"},
        {ViewPatients, "åström", {}, 0, "Åström, Émile"},
        {ViewPatients, "ÅSTRÖM, ÉMILE", {}, 0, "Åström, Émile"},
        {ViewPatients, "åSTRÖM , é", {}, 0, "Åström, Émile"},
        {ViewPatients, "ø", {}, 0, "Øster, Ida"},
        {ViewPatients, "KENT", {}, 0, "Kent, Jo"},
        {ViewPatients, "#555", {astrom, oster}, oster, "Øster, Ida"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(switchOf(c.view)) + " \"" + c.typed + '"');
        select(c.view);
        const QString expected = u8(c.shown);
        if (!expected.isEmpty())
            leave(c.view, expected);
        const size_t lists = dialogs.pickLists.size();
        if (c.picked)
            dialogs.picks = {c.picked};
        type(u8(c.typed));
        EXPECT_EQ(shown(c.view), expected.isEmpty() ? QString() : expected);
        if (c.listed.empty()) {
            EXPECT_EQ(dialogs.pickLists.size(), lists);
        } else {
            ASSERT_EQ(dialogs.pickLists.size(), lists + 1);
            EXPECT_EQ(sorted(dialogs.pickLists.back().keys), sorted(c.listed));
        }
    }
    EXPECT_TRUE(dialogs.picks.empty());
    EXPECT_TRUE(err.reports().empty()) << err.tags().join(QLatin1Char(',')).toStdString();
}

// The chemical of a formula's Add and the log of a patient's Add are found
// the same way.
TEST_F(ViewSearches, ThePickListsOfAddFindWhateverTheCaseOfTheLetters)
{
    select(ViewFormulas);
    type(QStringLiteral("keto"));
    frmFormula& formulas = *view<frmFormula>(ViewFormulas);
    ASSERT_EQ(formulas.formula().FormulaID, gel);
    cmd("cmdEdit");
    auto ingredients = [&] {
        QStringList names;
        const GridModel* m = formulas.grdIngredients->gridModel();
        for (int r = 0; r < m->rowCount(); ++r)
            names << m->value(r, QStringLiteral("chm_Name")).toString();
        return names;
    };
    dialogs.inputAnswers = {u8("éTH"), QStringLiteral("2")};
    dialogs.picks = {ether};
    formulas.cmdAdd->click();
    ASSERT_EQ(dialogs.pickLists.size(), 1u);
    EXPECT_EQ(sorted(dialogs.pickLists[0].keys), sorted({ether, ethanol}));
    dialogs.inputAnswers = {u8("éTHAN"), QStringLiteral("3")};
    formulas.cmdAdd->click();
    dialogs.inputAnswers = {u8("?lÖ"), QStringLiteral("4")};  // the lot marker
    formulas.cmdAdd->click();
    EXPECT_EQ(ingredients(), QStringList({u8("Éther éthylique"), u8("Éthanol"), u8("Éther éthylique")}));
    EXPECT_EQ(dialogs.pickLists.size(), 1u);
    cmd("cmdSave");

    select(ViewPatients);
    type(QStringLiteral("kent"));
    frmPatient& patients = *view<frmPatient>(ViewPatients);
    ASSERT_EQ(patients.patient().PatientID, kent);
    cmd("cmdEdit");
    for (const char* typed : {"ÉTHER CAMPHRÉ", "?LÖ-1", "éth"}) {
        dialogs.inputAnswers = {u8(typed)};
        patients.cmdAddRX->click();
    }
    const GridModel* rxs = patients.grdRXs->gridModel();
    ASSERT_EQ(rxs->rowCount(), 3);
    for (int r = 0; r < 3; ++r)
        EXPECT_EQ(rxs->value(r, QStringLiteral("log_Name")).toString(), u8("Éther camphré"));
    EXPECT_EQ(dialogs.pickLists.size(), 1u);
    cmd("cmdSave");
    EXPECT_TRUE(prompter.shown.empty()) << prompter.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(err.reports().empty()) << err.tags().join(QLatin1Char(',')).toStdString();
}

namespace {

// Besides ViewSearches' records, names, codes and lots that hold LIKE's
// wildcards "%" and "_" and its escape character "\", as strengths do.
struct WildcardSearches : ViewSearches {
    void SetUp() override
    {
        keto10 = addFormula("Ketoprofen 10% Cream", "10%-1");
        zincUnderscore = addFormula("Zinc_oxide paste", "1000-2");
        zinc20 = addFormula("Zinc oxide 20%", "20_1");
        estradiol = addFormula("Estradiol 0.1% Gel", "E-4");
        base = addFormula("Base\\A", "B\\1");
        salicylic5 = addChemical("Salicylic acid 5%", "5_1", "L%1");
        salicylic50 = addChemical("Salicylic acid 50%", "501", "L01");
        salBase = addChemical("Sal_base", "S\\1", "L\\2");
        keto10Log = addLog(keto10, "Ketoprofen 10% Cream", "10%-1", "K%1", "2025-05-02 09:00:00");
        zincLog = addLog(zincUnderscore, "Zinc_oxide paste", "1000-2", "K01", "2025-05-02 09:00:00");
        oneil = addPatient("O_Neil", "Ann%", "5%5-9");
        olsen = addPatient("Olsen", "Anna", "505-8");
        ViewSearches::SetUp();
    }

    qint64 keto10 = 0, zincUnderscore = 0, zinc20 = 0, estradiol = 0, base = 0;
    qint64 salicylic5 = 0, salicylic50 = 0, salBase = 0;
    qint64 keto10Log = 0, zincLog = 0;
    qint64 oneil = 0, olsen = 0;
};

}  // namespace

// "%", "_" and "\" typed stand for themselves in every view's search: a
// strength typed finds that strength only ("Ketoprofen 1%" is not the 10 %
// cream), still as a prefix, whatever the case, with the markers' columns.
TEST_F(WildcardSearches, EveryViewMatchesWildcardsAsTyped)
{
    const struct {
        ViewNumber view;
        const char* typed;
        std::vector<qint64> listed;  // the pick list's rows in order (none: no list)
        qint64 picked;
        const char* shown;  // "": nothing found (a blank record, or the Logs view's record left as it was)
    } cases[] = {
        {ViewFormulas, "Ketoprofen 1%", {}, 0, ""},
        {ViewFormulas, "ketoprofen 10%", {}, 0, "Ketoprofen 10% Cream"},
        {ViewFormulas, "z%", {}, 0, ""},
        {ViewFormulas, "E%Gel", {}, 0, ""},
        {ViewFormulas, "%", {}, 0, ""},
        {ViewFormulas, "_", {}, 0, ""},
        {ViewFormulas, "zinc_", {}, 0, "Zinc_oxide paste"},
        {ViewFormulas, "ZINC", {zinc20, zincUnderscore}, zinc20, "Zinc oxide 20%"},
        {ViewFormulas, "base\\", {}, 0, "Base\\A"},
        {ViewFormulas, "Base\\%", {}, 0, ""},
        {ViewFormulas, "#10%", {}, 0, "Ketoprofen 10% Cream"},
        {ViewFormulas, "# 20_", {}, 0, "Zinc oxide 20%"},
        {ViewFormulas, "#b\\", {}, 0, "Base\\A"},
        {ViewChemicals, "salicylic acid 5%", {}, 0, "Salicylic acid 5%"},
        {ViewChemicals, "SAL_", {}, 0, "Sal_base"},
        {ViewChemicals, "sal", {salBase, salicylic5, salicylic50}, salicylic50, "Salicylic acid 50%"},
        {ViewChemicals, "#5_", {}, 0, "Salicylic acid 5%"},
        {ViewChemicals, "$l%", {}, 0, "Salicylic acid 5%"},
        {ViewChemicals, "$L\\", {}, 0, "Sal_base"},
        {ViewChemicals, "%", {}, 0, ""},
        {ViewLogs, "ketoprofen 1%", {}, 0, ""},
        {ViewLogs, "KETOPROFEN 10%", {}, 0, "Ketoprofen 10% Cream"},
        {ViewLogs, "zinc_", {}, 0, "Zinc_oxide paste"},
        {ViewLogs, "?k%", {}, 0, "Ketoprofen 10% Cream"},
        {ViewLogs, "#10%", {}, 0, "Ketoprofen 10% Cream"},
        {ViewLogs, "%", {}, 0, ""},
        {ViewPatients, "o_", {}, 0, "O_Neil, Ann%"},
        {ViewPatients, "o_neil, ann%", {}, 0, "O_Neil, Ann%"},
        {ViewPatients, "olsen, ann%", {}, 0, ""},
        {ViewPatients, "#5%", {}, 0, "O_Neil, Ann%"},
        {ViewPatients, "%", {}, 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(switchOf(c.view)) + " \"" + c.typed + '"');
        select(c.view);
        const QString expected = u8(c.shown);
        if (expected.isEmpty())
            cmd("cmdFirst");
        else
            leave(c.view, expected);
        const QString before = shown(c.view);
        const size_t lists = dialogs.pickLists.size();
        if (c.picked)
            dialogs.picks = {c.picked};
        type(u8(c.typed));
        if (expected.isEmpty()) {
            const QString after = shown(c.view);
            EXPECT_TRUE(after == before || after.isEmpty() || after == QStringLiteral(", ")) << after.toStdString();
        } else {
            EXPECT_EQ(shown(c.view), expected);
        }
        if (c.listed.empty()) {
            EXPECT_EQ(dialogs.pickLists.size(), lists);
        } else {
            ASSERT_EQ(dialogs.pickLists.size(), lists + 1);
            EXPECT_EQ(dialogs.pickLists.back().keys, c.listed);
        }
    }
    EXPECT_TRUE(dialogs.picks.empty());
    EXPECT_TRUE(err.reports().empty()) << err.tags().join(QLatin1Char(',')).toStdString();
}

// The pick lists of Add take the typed text as it stands too.
TEST_F(WildcardSearches, ThePickListsOfAddMatchWildcardsAsTyped)
{
    select(ViewFormulas);
    type(QStringLiteral("ketoprofen g"));
    frmFormula& formulas = *view<frmFormula>(ViewFormulas);
    ASSERT_EQ(formulas.formula().FormulaID, gel);
    cmd("cmdEdit");
    const int before = formulas.grdIngredients->gridModel()->rowCount();
    for (const char* typed : {"salicylic acid 5%", "sal_", "?l%", "#5_", "%", "_"}) {
        dialogs.inputAnswers = {u8(typed), QStringLiteral("2")};
        formulas.cmdAdd->click();
    }
    dialogs.inputAnswers.clear();
    const GridModel* m = formulas.grdIngredients->gridModel();
    QStringList added;
    for (int r = before; r < m->rowCount(); ++r)
        added << m->value(r, QStringLiteral("chm_Name")).toString();
    EXPECT_EQ(added,
              QStringList({u8("Salicylic acid 5%"), u8("Sal_base"), u8("Salicylic acid 5%"), u8("Salicylic acid 5%")}));
    EXPECT_EQ(prompter.texts(), QStringList({QStringLiteral("No Records"), QStringLiteral("No Records")}));
    cmd("cmdSave");

    prompter.shown.clear();
    select(ViewPatients);
    type(QStringLiteral("kent"));
    frmPatient& patients = *view<frmPatient>(ViewPatients);
    ASSERT_EQ(patients.patient().PatientID, kent);
    cmd("cmdEdit");
    for (const char* typed : {"ketoprofen 1%", "zinc_", "?k%", "#10%"}) {
        dialogs.inputAnswers = {u8(typed)};
        patients.cmdAddRX->click();
    }
    QStringList logs;
    const GridModel* rxs = patients.grdRXs->gridModel();
    for (int r = 0; r < rxs->rowCount(); ++r)
        logs << rxs->value(r, QStringLiteral("log_Name")).toString();
    logs.sort();
    EXPECT_EQ(logs, QStringList({u8("Ketoprofen 10% Cream"), u8("Ketoprofen 10% Cream"), u8("Zinc_oxide paste")}));
    EXPECT_EQ(prompter.texts(), QStringList({QStringLiteral("No Records")}));
    cmd("cmdSave");
    EXPECT_TRUE(dialogs.pickLists.empty());
    EXPECT_TRUE(err.reports().empty()) << err.tags().join(QLatin1Char(',')).toStdString();
}

// Names are listed by their letters, an accented capital among its letter:
// the Formulas view's records in turn, and the pick lists.
TEST_F(WildcardSearches, NamesAreListedByTheirLetters)
{
    select(ViewFormulas);
    cmd("cmdFirst");
    QStringList names;
    for (int i = 0; i < 8; ++i) {
        names << shown(ViewFormulas);
        cmd("cmdNext");
    }
    EXPECT_EQ(names,
              QStringList({u8("Base\\A"), u8("Estradiol 0.1% Gel"), u8("Éther camphré"), u8("Ketoprofen 10% Cream"),
                           u8("Ketoprofen gel"), u8("Ölbad"), u8("Zinc oxide 20%"), u8("Zinc_oxide paste")}));

    const struct {
        ViewNumber view;
        const char* typed;
        std::vector<qint64> listed;
    } lists[] = {
        {ViewChemicals, "$L", {ethanol, ether, salBase, salicylic5, salicylic50}},
        {ViewPatients, "#5", {astrom, oneil, olsen, oster}},
        {ViewFormulas, "#", {base, estradiol, camphor, keto10, gel, bath, zinc20, zincUnderscore}},
    };
    for (const auto& l : lists) {
        SCOPED_TRACE(std::string(switchOf(l.view)) + " \"" + l.typed + '"');
        select(l.view);
        dialogs.picks = {l.listed.front()};
        type(u8(l.typed));
        ASSERT_FALSE(dialogs.pickLists.empty());
        EXPECT_EQ(dialogs.pickLists.back().keys, l.listed);
    }
    EXPECT_TRUE(err.reports().empty()) << err.tags().join(QLatin1Char(',')).toStdString();
}

// A search while another program holds the database is told once, with the
// reason, and the record shown stays; the same search finds its record once
// the database is free.
TEST_F(ViewSearches, ASearchOfAHeldDatabaseIsToldAndWorksOnceItIsFree)
{
    const struct {
        ViewNumber view;
        const char* typed;
        const char* found;
        const char* reported;
    } cases[] = {
        {ViewFormulas, "KETO", "Ketoprofen gel", "clsFormula:openFormula"},
        {ViewChemicals, "keto", "Ketoprofen", "clsChemical:chemicalOpen"},
        {ViewLogs, "KETOPROFEN", "Ketoprofen gel", "clsLog:openLog"},
        {ViewPatients, "KENT", "Kent, Jo", "clsPatient:openPatient"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(switchOf(c.view));
        select(c.view);
        leave(c.view, u8(c.found));
        const QString before = shown(c.view);
        prompter.shown.clear();
        const qsizetype reported = err.tags().size();
        {
            HeldDatabase held(ctx.gOptions->DBLocation(), ctx.openDB());
            type(u8(c.typed));
            EXPECT_EQ(shown(c.view), before);
        }
        ASSERT_EQ(prompter.shown.size(), 1u) << prompter.texts().join(QLatin1Char('|')).toStdString();
        const QString told = prompter.shown[0].text;
        EXPECT_TRUE(told.startsWith(QStringLiteral("The search could not be run.\n"
                                                   "The database is busy: another program is using it.\n")))
            << told.toStdString();
        EXPECT_TRUE(told.contains(QLatin1String("database is locked"))) << told.toStdString();
        EXPECT_EQ(prompter.shown[0].icon, MsgIcon::Warning);
        EXPECT_EQ(err.tags().mid(reported), QStringList{QLatin1String(c.reported)});

        type(u8(c.typed));
        EXPECT_EQ(shown(c.view), u8(c.found));
        EXPECT_EQ(prompter.shown.size(), 1u);
    }
}

// The Logs view's pick list of 1,000 logs left open holds no lock: another
// program writes a log and edits one meanwhile, at once.  Scrolled to its
// end, newest first (logs of one time by the later key first), the late row
// taken shows its values under their captions and is the log the view shows.
TEST_F(ViewSearches, ALogsPickListLeftOpenHoldsNoLockAndTakesALateRow)
{
    {
        QSqlDatabase db = ctx.openDB();
        db.transaction();
        // Ten logs to a day, the days in the order of the keys.
        for (int i = 0; i < 1000; ++i)
            addLog(
                gel, QStringLiteral("Gel %1").arg(i, 4, 10, QLatin1Char('0')).toUtf8().constData(), "F-3",
                QStringLiteral("L%1").arg(i, 4, 10, QLatin1Char('0')).toUtf8().constData(),
                QDate(2024, 1, 1).addDays(i / 10).toString(QStringLiteral("yyyy-MM-dd 08:00:00")).toUtf8().constData());
        db.commit();
    }
    select(ViewLogs);
    dialogs.newSearch = [](AppContext& c) { return std::make_unique<frmSearchRS>(c); };
    AnotherWriter other(ctx.gOptions->DBLocation());
    QStringList refused;
    int rows = 0;
    QStringList taken;
    auto driver = onModal<frmSearchRS>([&](frmSearchRS& d) {
        auto* list = d.findChild<QTableView*>(QStringLiteral("TDBList1"));
        QAbstractItemModel* model = list->model();
        ModelCheck check(model);
        for (const char* sql : {"INSERT INTO Log (log_Name, log_Date) VALUES ('Late cream', '2026-01-01 08:00:00')",
                                "UPDATE Log SET log_Notes = 'seen' WHERE log_Lot = 'L0500'"}) {
            const QString why = other.run(QLatin1String(sql));
            if (!why.isEmpty())
                refused << QLatin1String(sql) + QStringLiteral(": ") + why;
        }
        while (model->canFetchMore({})) {
            list->scrollToBottom();
            QApplication::processEvents();
            model->fetchMore({});
        }
        rows = model->rowCount();
        // The cells of row 990 under the captions Lot and FormulaName.
        for (const char* caption : {"Lot", "FormulaName"}) {
            for (int c = 0; c < model->columnCount(); ++c) {
                if (model->headerData(c, Qt::Horizontal).toString() == QLatin1String(caption))
                    taken << model->index(990, c).data().toString();
            }
        }
        list->selectRow(990);
        d.cmdOK_Click();
    });
    type(QStringLiteral("?"));
    EXPECT_TRUE(driver->fired());
    EXPECT_TRUE(refused.isEmpty()) << refused.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(rows, 1002);  // the logs there when the list opened
    // The two logs of 2025 first, then from the last day down: row 990 is
    // log 11, of the second day, after log 12 and before log 10.
    EXPECT_EQ(taken, QStringList({QStringLiteral("L0011"), QStringLiteral("Gel 0011")}));
    EXPECT_EQ(shown(ViewLogs), QStringLiteral("Gel 0011"));
    EXPECT_EQ(view<frmLog>(ViewLogs)->txtlog_Lot->text(), QStringLiteral("L0011"));
    EXPECT_EQ(count(QStringLiteral("Log")), 1003);
    EXPECT_TRUE(prompter.shown.empty()) << prompter.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(err.reports().empty()) << err.tags().join(QLatin1Char(',')).toStdString();
}
