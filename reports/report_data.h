#pragma once

// The data the report designs print, as plain values filled from the record
// classes and the settings; the designs read nothing else (no SQL, no
// settings file, no wall clock).

#include "cls_log.h"
#include "db_values.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace vlm::app {
class AppContext;
class clsFormula;
}  // namespace vlm::app

namespace vlm::reports {

// The catalogue lookup of an English text.
using Translate = std::function<QString(const QString&)>;

// The pharmacy block of the settings.
struct PharmacyBlock {
    QString StoreName;
    QString Address;
    QString City;
    QString State;
    QString Zip;
    QString Phone;
    QString Fax;
    QString DEA;
};

// What every design reads besides its own data.
struct ReportContext {
    Translate T = [](const QString& english) { return english; };
    QDate today;          // the date printed as today's
    QLocale locale;       // the system's number, currency and date forms
    QString DefCurrency;  // the currency symbol of the settings
    PharmacyBlock pharmacy;
    QStringList formulaTypes;  // names by formula type 0 to 9
    QStringList jarSizes;      // names by jar code 1 to 9 (0: "Combination Mix")
};

// The entry of a list of names; the empty text for an index outside it.
QString listEntry(const QStringList& names, int index);

// The settings the designs print (DefCurrency and the pharmacy block), with
// today's date, the system's locale and the program's lists of names.  A
// setting missing from the settings file throws, as its getter does.
ReportContext reportContext(app::AppContext& ctx, const QDate& today, const QStringList& formulaTypes,
                            const QStringList& jarSizes);

// The compounding worksheet: a formula scaled to the quantity to make.
struct WorksheetLine {
    QString chm_Name;
    QString chm_Form;
    QString chm_Units;
    QString chm_Notes;
    double fch_Qty = 0;   // for the quantity to make
    app::Money chm_Cost;  // of the line, for the quantity to make, to cents
    app::Money lineCost;  // the same with all four decimals
};
struct WorksheetData {
    QString frm_Name;
    QString frm_Strength;
    qint16 frm_FormType = 0;
    QString frm_Units;
    QString frm_Desc;
    QString frm_Instructions;
    qint16 makeQuantity = 0;
    app::Money frm_Cost;
    app::Money frm_AWP;
    std::vector<WorksheetLine> lines;
};
// From a formula whose makeQuantity was set (its lines are then scaled).
WorksheetData worksheetData(const app::clsFormula& formula);

// The log sheet: one compounding log with its snapshot of the ingredients.
struct LogSheetLine {
    QString lch_Name;
    QString lch_Form;
    QString lch_Units;
    QString lch_Lot;
    QString lch_Supplier;
    QString chm_Notes;
    double lch_QTY = 0;
    app::Money lch_Cost;
};
struct LogSheetData : app::LogRow {
    std::vector<LogSheetLine> lines;
};
LogSheetData logSheetData(const app::clsLog& log);

}  // namespace vlm::reports
