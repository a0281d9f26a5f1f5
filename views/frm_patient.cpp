#include "frm_patient.h"

#include "app_context.h"
#include "cls_formula.h"
#include "cls_log.h"
#include "cls_patient.h"
#include "date_box.h"
#include "error_reporter.h"
#include "failure_reason.h"
#include "formula_maker.h"
#include "grid_columns.h"
#include "key_sets.h"
#include "label_printing.h"
#include "period_printing.h"
#include "printing.h"
#include "record_grid.h"
#include "shell_dialogs.h"
#include "view_host.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>

namespace vlm::app {

namespace {

// The patient's prescriptions.  Only the prescription's own columns are
// edited here; name, strength, lot and date belong to the log.  The key's
// column is headed as written.
const GridColumns<RXLine>& rxColumns()
{
    using K = GridColumn::Kind;
    using L = RXLine;
    using Title = GridColumns<L>::Field::Title;
    static const GridColumns<L> list{
        &L::RXsID,
        {
            {{QStringLiteral("RXsID"), QStringLiteral("RXID")}, &L::RXsID, Title::AsWritten},
            {{QStringLiteral("log_Name"), QStringLiteral("Name")}, &L::log_Name},
            {{QStringLiteral("log_Strength"), QStringLiteral("Strength")}, &L::log_Strength},
            {{QStringLiteral("rxs_QTY"), QStringLiteral("Qty"), K::Number, 2, true}, &L::rxs_QTY},
            {{QStringLiteral("rxs_Cost"), QStringLiteral("Cost"), K::Money, 2, true}, &L::rxs_Cost},
            {{QStringLiteral("rxs_Price"), QStringLiteral("Price"), K::Money, 2, true}, &L::rxs_Price},
            {{QStringLiteral("log_Lot"), QStringLiteral("Lot")}, &L::log_Lot},
            {{QStringLiteral("log_Date"), QStringLiteral("Log Date"), K::Date}, &L::log_Date},
            {{QStringLiteral("rxs_Date"), QStringLiteral("Rx Date"), K::Date, 0, true}, &L::rxs_Date},
            {{QStringLiteral("rxs_Consult"), QStringLiteral("Consult"), K::Text, 0, true}, &L::rxs_Consult},
            {{QStringLiteral("rxs_Doctor"), QStringLiteral("Doctor"), K::Text, 0, true}, &L::rxs_Doctor},
        }};
    return list;
}

RecordView::Traits patientTraits()
{
    RecordView::Traits t;
    t.name = QStringLiteral("frmPatient");
    t.title = QStringLiteral("Patients");
    t.closePrompt = QStringLiteral("Patient data not saved! Save Changes?");
    t.kind = ViewKind::Patients;
    t.deleteEndsOnFirst = true;
    t.refreshThenLock = false;
    return t;
}

// The prescription date is a day: typed in a date box as the birth date is,
// stored at midnight.  A text that is no date (31 Feb), or an emptied cell,
// is refused through `refused` and the prescription keeps its date.
class DayDelegate : public QStyledItemDelegate {
public:
    DayDelegate(std::function<void(const QString& typed)> refused, QObject* parent)
        : QStyledItemDelegate(parent), m_refused(std::move(refused))
    {
    }

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const override
    {
        auto* editor = new DateBox(parent);
        editor->setFrame(false);
        return editor;
    }
    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        auto* box = static_cast<DateBox*>(editor);
        box->setDate(index.data(Qt::EditRole).toDateTime());
        box->setProperty(kShown, box->text());
    }
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override
    {
        // A day left as the box showed it is not written: the prescription
        // keeps its date as stored, or stays without one.
        auto* box = static_cast<DateBox*>(editor);
        if (box->text() == box->property(kShown).toString())
            return;
        bool ok = false;
        const QDateTime when = box->date(&ok);
        if (!ok || isNoDate(when)) {
            m_refused(box->text());
            return;
        }
        model->setData(index, QDateTime(when.date(), QTime(0, 0)));
    }

private:
    static constexpr const char* kShown = "shownDay";
    std::function<void(const QString& typed)> m_refused;
};

}  // namespace

frmPatient::frmPatient(AppContext& ctx, ViewHost& host, QWidget* parent)
    : RecordView(ctx, host, patientTraits(), parent),
      m_patient(std::make_shared<clsPatient>(ctx)),
      m_shown(std::make_unique<PatientRow>())
{
    auto* outer = new QVBoxLayout(this);
    tabPatient = new QTabWidget(this);
    tabPatient->setObjectName(QStringLiteral("tabPatient"));
    outer->addWidget(tabPatient);

    // The patient.
    auto* page = new QWidget(tabPatient);
    page->setObjectName(QStringLiteral("pagPatient"));
    tabPatient->addTab(page, QStringLiteral("Patient"));
    auto* g = new QGridLayout(page);
    auto box = [page](const char* name) {
        auto* e = new QLineEdit(page);
        e->setObjectName(QLatin1String(name));
        return e;
    };
    txtpat_FName = box("txtpat_FName");
    txtpat_LName = box("txtpat_LName");
    txtpat_Address1 = box("txtpat_Address1");
    txtpat_Address2 = box("txtpat_Address2");
    txtpat_City = box("txtpat_City");
    txtpat_State = box("txtpat_State");
    txtpat_Zip = box("txtpat_Zip");
    txtpat_Country = box("txtpat_Country");
    txtpat_BDay = new DateBox(page);
    txtpat_BDay->setObjectName(QStringLiteral("txtpat_BDay"));
    txtpat_Phone = box("txtpat_Phone");
    txtpat_Fax = box("txtpat_Fax");
    txtpat_Notes = new QPlainTextEdit(page);
    txtpat_Notes->setObjectName(QStringLiteral("txtpat_Notes"));

    // Label, box, and whether the box takes the whole row.
    const std::tuple<const char*, const char*, QWidget*, bool> fields[] = {
        {"lblpat_FName", "First Name", txtpat_FName, false},
        {"lblpat_LName", "Last Name", txtpat_LName, false},
        {"lblpat_Address1", "Address 1", txtpat_Address1, true},
        {"lblpat_Address2", "Address 2", txtpat_Address2, true},
        {"lblpat_City", "City", txtpat_City, false},
        {"lblpat_State", "State", txtpat_State, false},
        {"lblpat_Zip", "Zip Code", txtpat_Zip, false},
        {"lblpat_Country", "Country", txtpat_Country, false},
        {"lblpat_BDay", "Birthdate", txtpat_BDay, false},
        {"lblpat_Phone", "Phone", txtpat_Phone, false},
        {"lblpat_Fax", "Fax", txtpat_Fax, false},
    };
    int row = 0;
    int column = 0;
    for (const auto& [name, text, widget, wide] : fields) {
        if (wide && column != 0) {
            ++row;
            column = 0;
        }
        g->addWidget(label(page, name, text, widget), row, column);
        g->addWidget(widget, row, column + 1, 1, wide ? 3 : 1);
        column = wide ? 4 : column + 2;
        if (column == 4) {
            ++row;
            column = 0;
        }
    }
    if (column != 0)
        ++row;
    g->addWidget(label(page, "lblpat_Notes", "Notes", txtpat_Notes), row, 0, Qt::AlignTop);
    g->addWidget(txtpat_Notes, row, 1, 1, 3);
    g->setRowStretch(row, 1);
    g->setColumnStretch(1, 1);
    g->setColumnStretch(3, 1);

    // The prescriptions.
    auto* rxPage = new QWidget(tabPatient);
    rxPage->setObjectName(QStringLiteral("pagPrescriptions"));
    tabPatient->addTab(rxPage, QStringLiteral("Prescriptions"));
    auto* v = new QVBoxLayout(rxPage);
    grdRXs = new RecordGrid(rxPage);
    grdRXs->setObjectName(QStringLiteral("grdRXs"));
    grdRXs->setAccessibleName(QStringLiteral("Prescriptions"));
    tellRefusedNumbers(*grdRXs);
    grdRXs->gridModel()->onEdit = [this](qint64 key, const QString& column, const QVariant& value) {
        return editRX(key, column, value);
    };
    v->addWidget(grdRXs);
    auto* buttons = new QHBoxLayout;
    cmdAddRX = new QPushButton(rxPage);
    cmdAddRX->setObjectName(QStringLiteral("cmdAddRX"));
    cmdDeleteRX = new QPushButton(rxPage);
    cmdDeleteRX->setObjectName(QStringLiteral("cmdDeleteRX"));
    buttons->addWidget(cmdAddRX);
    buttons->addWidget(cmdDeleteRX);
    buttons->addStretch(1);
    v->addLayout(buttons);
    connect(cmdAddRX, &QPushButton::clicked, this, [this] { cmdAddRX_Click(); });
    connect(cmdDeleteRX, &QPushButton::clicked, this, [this] { cmdDeleteRX_Click(); });

    // Locked while browsing: the twelve boxes, the prescriptions grid and
    // the two prescription buttons.
    m_lockList.readOnly({txtpat_FName, txtpat_LName, txtpat_Address1, txtpat_Address2, txtpat_City, txtpat_State,
                         txtpat_Zip, txtpat_Country, txtpat_BDay, txtpat_Phone, txtpat_Fax, txtpat_Notes});
    m_lockList.noUpdate({grdRXs});
    m_lockList.disabled({cmdAddRX, cmdDeleteRX});
}

frmPatient::~frmPatient() = default;

QLabel* frmPatient::label(QWidget* page, const char* name, const char* text, QWidget* buddy)
{
    auto* l = new QLabel(page);
    l->setObjectName(QLatin1String(name));
    l->setBuddy(buddy);
    m_captions.push_back({l, text});
    return l;
}

void frmPatient::tell(const char* english) const
{
    m_ctx.message(T(QLatin1String(english)), MsgButtons::OK, MsgIcon::None, m_ctx.title);
}

void frmPatient::translateForm()
{
    try {
        tabPatient->setTabText(0, T(QStringLiteral("Patient")));
        tabPatient->setTabText(1, T(QStringLiteral("Prescriptions")));
        for (const auto& [widget, text] : m_captions)
            static_cast<QLabel*>(widget)->setText(T(QLatin1String(text)));
        cmdAddRX->setText(T(QStringLiteral("Add")));
        cmdAddRX->setToolTip(T(QStringLiteral("Add RX")));
        cmdDeleteRX->setText(T(QStringLiteral("Delete")));
        cmdDeleteRX->setToolTip(T(QStringLiteral("Delete RX")));
        grdRXs->gridModel()->setColumns(rxColumns().columns([this](const QString& english) { return T(english); }));
        const auto refused = [this](const QString& typed) {
            m_ctx.message(T(QStringLiteral("Rx Date")) + QStringLiteral(": \"") + typed.trimmed()
                              + QStringLiteral("\"\n") + T(QStringLiteral("Please enter the date as a date:"))
                              + QLatin1Char(' ') + DateBox::format(),
                          MsgButtons::OK, MsgIcon::None, m_ctx.title);
        };
        grdRXs->setItemDelegateForColumn(grdRXs->gridModel()->column(QStringLiteral("rxs_Date")),
                                         new DayDelegate(refused, grdRXs));
    } catch (const std::exception& e) {
        report("translateForm", e);
    }
}

std::vector<qint64> frmPatient::readKeys()
{
    return patientKeys(m_ctx);
}

bool frmPatient::openRecord(qint64 key, QString& why)
{
    if (key == 0) {
        m_patient = std::make_shared<clsPatient>(m_ctx);
        return true;
    }
    const RecordRead<clsPatient> read = clsPatient(m_ctx).openPatient(key);
    if (read.isFailed()) {
        why = read.why();
        return false;
    }
    m_patient = read.value();
    return true;
}

void frmPatient::searchPatient(const QString& text)
{
    try {
        QString s = text;
        const RecordRead<clsPatient> found = clsPatient(m_ctx).openPatient(0, s);
        if (found.isFailed())
            tellSearchFailed(found.why());
        else
            m_patient = found.value();
    } catch (const std::exception& e) {
        report("searchPatient", e);
    }
    refreshForm();
}

qint64 frmPatient::recordKey() const
{
    return m_patient->PatientID;
}

QString frmPatient::recordName() const
{
    // No name, no name part: never a lone comma in the caption.
    if (m_patient->pat_LName.isEmpty() && m_patient->pat_FName.isEmpty())
        return {};
    return m_patient->pat_LName + QStringLiteral(", ") + m_patient->pat_FName;
}

QWidget* frmPatient::firstNameBox() const
{
    return txtpat_FName;
}

void frmPatient::showRecord()
{
    const clsPatient& p = *m_patient;
    txtpat_FName->setText(p.pat_FName);
    txtpat_LName->setText(p.pat_LName);
    txtpat_Address1->setText(p.pat_Address1);
    txtpat_Address2->setText(p.pat_Address2);
    txtpat_City->setText(p.pat_City);
    txtpat_State->setText(p.pat_State);
    txtpat_Zip->setText(p.pat_Zip);
    txtpat_Country->setText(p.pat_Country);
    txtpat_BDay->setDate(p.pat_BDay);
    txtpat_Phone->setText(p.pat_Phone);
    txtpat_Fax->setText(p.pat_Fax);
    if (txtpat_Notes->toPlainText() != p.pat_Notes)
        txtpat_Notes->setPlainText(p.pat_Notes);
    // The patient as the boxes show it, for a save to tell what the user
    // changed (a date box as shown hands back the date given).
    *m_shown = p;
    copyControls(*m_shown, txtpat_BDay->date(nullptr));
}

void frmPatient::copyControls(PatientRow& into, const QDateTime& birthday) const
{
    into.pat_FName = txtpat_FName->text();
    into.pat_LName = txtpat_LName->text();
    into.pat_Address1 = txtpat_Address1->text();
    into.pat_Address2 = txtpat_Address2->text();
    into.pat_City = txtpat_City->text();
    into.pat_State = txtpat_State->text();
    into.pat_Zip = txtpat_Zip->text();
    into.pat_Country = txtpat_Country->text();
    into.pat_BDay = birthday;
    into.pat_Phone = txtpat_Phone->text();
    into.pat_Fax = txtpat_Fax->text();
    into.pat_Notes = txtpat_Notes->toPlainText();
}

void frmPatient::refreshChrome()
{
    tabPatient->setEnabled(true);
    GridModel* model = grdRXs->gridModel();
    model->setCurrency(currency());
    // An edit still open is written before the rows are read again, and the
    // prescription the user selected stays selected.
    grdRXs->commitPending();
    const qint64 selected = grdRXs->selectedKey();
    const std::vector<qint64> keys = rxColumns().bind(*grdRXs, m_patient->RXs());
    // Columns share the width by their contents for each patient shown;
    // widths the user set stay while the patient stays.
    if (m_patient->PatientID != m_gridPatient || keys.size() != m_gridRows) {
        grdRXs->fitColumns();
        m_gridPatient = m_patient->PatientID;
        m_gridRows = keys.size();
    }
    const auto again = std::find(keys.begin(), keys.end(), selected);
    if (selected != 0 && again != keys.end())
        grdRXs->selectRow(int(again - keys.begin()));
}

const RXLine* frmPatient::selectedRX() const
{
    const qint64 key = grdRXs->selectedKey();
    const std::vector<RXLine>& rxs = m_patient->RXs();
    const auto rx = std::find_if(rxs.begin(), rxs.end(), [key](const RXLine& r) { return r.RXsID == key; });
    return key != 0 && rx != rxs.end() ? &*rx : nullptr;
}

bool frmPatient::editRX(qint64 RXsID, const QString& column, const QVariant& value)
{
    try {
        const std::vector<RXLine>& rxs = m_patient->RXs();
        const auto rx = std::find_if(rxs.begin(), rxs.end(), [RXsID](const RXLine& r) { return r.RXsID == RXsID; });
        if (rx == rxs.end())
            return false;
        // Only the typed column is written: the other cells of the row stay
        // as stored, also where they hold no value.
        RXEdit edit;
        if (column == QLatin1String("rxs_QTY"))
            edit.rxs_QTY = value.toDouble();
        else if (column == QLatin1String("rxs_Cost"))
            edit.rxs_Cost = Money::fromRaw(value.toLongLong());
        else if (column == QLatin1String("rxs_Price"))
            edit.rxs_Price = Money::fromRaw(value.toLongLong());
        else if (column == QLatin1String("rxs_Consult"))
            edit.rxs_Consult = value.toString();
        else if (column == QLatin1String("rxs_Doctor"))
            edit.rxs_Doctor = value.toString();
        else if (column == QLatin1String("rxs_Date"))
            edit.rxs_Date = value.toDateTime().date();
        else
            return false;  // the log's columns are not the prescription's to change
        QString why;
        if (m_patient->updateRX(RXsID, edit, &why))
            return true;
        // The row is gone, or the store failed and reported why: the cell
        // shows the stored value again.
        tellNotSaved("The prescription could not be saved.", why);
        return false;
    } catch (const std::exception& e) {
        report("editRX", e);
        return false;
    }
}

bool frmPatient::saveForm()
{
    try {
        // A name of blanks only would be stored as no name at all.
        if (txtpat_FName->text().trimmed().isEmpty()) {
            tell("First Name is required");
            return false;
        }
        if (txtpat_LName->text().trimmed().isEmpty()) {
            tell("Last Name is required");
            return false;
        }
        bool dateOk = false;
        const QDateTime birthday = txtpat_BDay->date(&dateOk);
        if (!dateOk) {
            m_ctx.message(T(QStringLiteral("Please enter the birth date as a date:")) + QLatin1Char(' ')
                              + DateBox::format(),
                          MsgButtons::OK, MsgIcon::None, m_ctx.title);
            return false;
        }
        grdRXs->commitPending();
        clsPatient edited(*m_patient);
        copyControls(edited, birthday);

        // Only what the user changed since the patient was shown is written;
        // a new patient is written whole.
        bool saved = false;
        QString why;
        try {
            saved = clsPatient(m_ctx).savePatient(edited, &why, m_newRecord ? nullptr : m_shown.get());
        } catch (const std::exception& e) {
            report("saveForm", e);
            why = failureReason(m_ctx, e);
        }
        if (!saved) {
            // Nothing was written (the row is gone, or the store failed and
            // was reported): keep the edits on screen, still editable.
            tellNotSaved("The patient could not be saved.", why);
            return false;
        }
        // The patient as stored (texts trimmed, and what another program
        // stored in the fields the user left alone), with the prescriptions;
        // the boxes hold what is stored now.
        *m_shown = edited;
        // A patient that cannot be read again (reported) stays as saved.
        const RecordRead<clsPatient> stored = clsPatient(m_ctx).openPatient(edited.PatientID);
        m_patient = stored.isFailed() ? std::make_shared<clsPatient>(std::move(edited)) : stored.value();
        refreshForm();
        return true;
    } catch (const std::exception& e) {
        report("saveForm", e);
        return false;
    }
}

void frmPatient::clearForm()
{
    m_patient = std::make_shared<clsPatient>(m_ctx);
    clearListedBoxes();
}

bool frmPatient::addRecord(QString& why)
{
    auto p = clsPatient(m_ctx).addPatient(&why);
    if (!p)
        return false;
    m_patient = p;
    tabPatient->setCurrentIndex(0);  // where the first name is typed
    return true;
}

void frmPatient::dropNewRecord()
{
    clsPatient(m_ctx).deletePatient(*m_patient, true);
}

bool frmPatient::deleteRecord()
{
    return clsPatient(m_ctx).deletePatient(*m_patient, false);
}

// --- Prescriptions ---

void frmPatient::cmdAddRX_Click()
{
    try {
        QString text = m_ctx.dialogs->inputBox(m_ctx, T(QStringLiteral("Enter all or part of Log name")),
                                               T(QStringLiteral("Search Log")), QString());
        // Only a prescription actually added saves the patient: a cancelled
        // search or pick changes nothing.  One that could not be added (the
        // database held by another program) is told, and the patient and the
        // prescriptions stay as shown, for the same Add to be tried again.
        if (!text.isEmpty()) {
            const ReadResult added = m_patient->addRX(text);
            if (added.isFailed())
                tellFailed("The record could not be added.", added.why());
            else if (added.isFound())
                saveForm();
        }
        refreshForm();
    } catch (const std::exception& e) {
        report("cmdAddRX_Click", e);
    }
}

void frmPatient::cmdDeleteRX_Click()
{
    try {
        const RXLine* rx = selectedRX();
        if (!rx) {
            tell("You must select a prescription.");
            return;
        }
        const qint64 key = rx->RXsID;
        const MsgResult answer = m_ctx.ask(T(QStringLiteral("Are you sure?")), MsgButtons::YesNo, MsgIcon::Warning,
                                           QStringLiteral("Delete RX"), MsgResult::Yes);
        if (answer != MsgResult::Yes)
            return;
        m_patient->deleteRX(key);
        saveForm();
        refreshForm();
    } catch (const std::exception& e) {
        report("cmdDeleteRX_Click", e);
    }
}

// --- Commands of the view ---

bool frmPatient::ownCommand(const QString& strKey, bool& endNow)
{
    bool bExport = false;
    if (const reports::ReportCommand* print =
            reports::findReportCommand(QStringLiteral("frmPatient"), strKey, &bExport)) {
        switch (print->id) {
        case reports::PrintProcedure::RXLabels: printRX(bExport); break;
        case reports::PrintProcedure::RXReport: printRXReport(bExport); break;
        default: return false;
        }
        return true;
    }
    if (strKey == QLatin1String("cmdMake")) {
        if (m_patient->RXs().empty())
            tell("No prescriptions");
        else if (!selectedRX())
            tell("You must select a prescription.");
        else if (getFormula() && makeFormula())
            endNow = true;  // the Current Formula view listens now and makes it
        return true;
    }
    return false;
}

bool frmPatient::getFormula()
{
    try {
        m_formulaKey.reset();
        if (const RXLine* rx = selectedRX()) {
            const ReadOf<qint64> made = clsLog(m_ctx).formulaOf(rx->LogID);
            if (made.isFailed()) {
                // The log could not be read (the database held by another
                // program): said as such, not as a formula that is not there.
                tellFailed("The formula could not be read from the database.", made.why());
                return false;
            }
            if (made.isFound())
                m_formulaKey = made.value();
        }
        if (!m_formulaKey)
            tell("Formula not found.");
        return m_formulaKey.has_value();
    } catch (const std::exception& e) {
        report("getFormula", e);
        return false;
    }
}

bool frmPatient::makeFormula()
{
    try {
        // The formula as it is stored today, not as the log recorded it.  A
        // log made without a formula, or whose formula was deleted since,
        // has nothing to make: the user is told instead of being shown an
        // empty Current Formula view.
        if (*m_formulaKey <= 0) {
            tell("Formula not found.");
            return false;
        }
        const RecordRead<clsFormula> stored = clsFormula(m_ctx).openFormula(*m_formulaKey);
        if (stored.isFailed()) {
            // Reported by the record store; told, as the database may be
            // held by another program.
            tellFailed("The formula could not be read from the database.", stored.why());
            return false;
        }
        if (stored.isNone()) {
            tell("Formula not found.");
            return false;
        }
        const std::shared_ptr<clsFormula>& formula = stored.value();
        FormulaMaker* current = m_host.formulaMaker();
        if (!current)
            throw NumberedError(91, QStringLiteral("There is no Current Formula view"));
        m_formula = formula;
        current->makeFormula(m_formula);
        return true;
    } catch (const std::exception& e) {
        report("makeFormula", e);
        return false;
    }
}

// --- Print procedures ---

void frmPatient::printRX(bool bExport)
{
    try {
        reports::PrintOutcome outcome = reports::PrintOutcome::Cancelled;
        if (m_patient->RXs().empty()) {
            tell("No records");
        } else if (const RXLine* rx = selectedRX()) {
            outcome = runRXLabels(rx->RXsID, bExport);
        } else {
            tell("You must select a prescription.");
        }
        if (outcome != reports::PrintOutcome::Failed)
            refreshForm();
    } catch (const std::exception& e) {
        report("printRX", e);
    }
}

void frmPatient::printRXReport(bool bExport)
{
    try {
        if (runRXReport(m_patient->PatientID, bExport) != reports::PrintOutcome::Failed)
            refreshForm();
    } catch (const std::exception& e) {
        report("printRXReport", e);
    }
}

reports::PrintOutcome frmPatient::runRXLabels(qint64 RXsID, bool bExport)
{
    return printRXLabels(m_ctx, m_host.reportServices(), RXsID, bExport);
}

reports::PrintOutcome frmPatient::runRXReport(qint64 PatientID, bool bExport)
{
    return printPatientReport(m_ctx, m_host.reportServices(), PatientID, bExport);
}

}  // namespace vlm::app
