/*
 * Fills one Avery 8160 label with a compounding log entry on a LabelSheet. The constructor lays
 * out the name, strength, quantity, form, initials, cost, AWP and lot at kPoints, plus a barcode
 * of the lot. setLog keeps the entry and the label position, and fillLabel copies the entry into
 * the boxes. cannotPrint checks the lot with code128Refusal against the barcode's width and, when
 * the lot is refused, returns a message saying why; an empty string lets the label go ahead.
 */
#include "rpt_log_avery8160.h"

#include "code128.h"
#include "number_format.h"

namespace vlm::reports {

namespace {

constexpr double kPoints = 8.5;
// The barcode's box; cannotPrint checks the lot against this same width, so the layout and the
// check stay in step.
constexpr TwipsRect kLotBarcode{360, 990, 3420, 180};

// A lot as a message shows it: a tab as the tab key's arrow, a line break
// as the return key's and another control character as the replacement
// mark, so that none of them breaks the message's lines or passes for a
// blank (the fonts of a desktop have these signs).
QString shownLot(const QString& lot)
{
    QString shown;
    for (const QChar c : lot) {
        if (c == QLatin1Char('\t'))
            shown += QChar(0x21e5);
        else if (c == QLatin1Char('\n') || c == QLatin1Char('\r'))
            shown += QChar(0x21b5);
        else if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            shown += QChar::ReplacementCharacter;
        else
            shown += c;
    }
    return shown;
}

}  // namespace

rptLogAvery8160::rptLogAvery8160(ReportContext context) : LabelSheet(std::move(context), 4085)
{
    caption = QStringLiteral("Avery 8160 Log Label");
    Section& dt = detail;
    dt.text(QStringLiteral("txtfrm_Name"), {360, 180, 2520, 180}, kPoints, true);
    dt.text(QStringLiteral("txtfrm_Strength"), {2880, 180, 900, 180}, kPoints);
    dt.text(QStringLiteral("txtlog_QTY"), {360, 450, 1080, 180}, kPoints);
    dt.text(QStringLiteral("txtfrm_Form"), {1530, 450, 1260, 180}, kPoints);
    dt.text(QStringLiteral("txtlog_Initials"), {2790, 450, 360, 180}, kPoints);
    dt.text(QStringLiteral("txtlog_Verified"), {3240, 450, 540, 180}, kPoints);
    // The captions are set once here, translated through the context's T; "Lot #" goes in
    // untranslated.
    dt.text(QStringLiteral("lbllog_Cost"), {360, 630, 540, 180}, kPoints).text = m_context.T(QStringLiteral("Cost"));
    dt.text(QStringLiteral("txtlog_Cost"), {900, 630, 1080, 180}, kPoints).whole = true;
    dt.text(QStringLiteral("lbllog_AWP"), {2160, 630, 540, 180}, kPoints).text = m_context.T(QStringLiteral("AWP"));
    dt.text(QStringLiteral("txtlog_AWP"), {2700, 630, 1080, 180}, kPoints).whole = true;
    dt.text(QStringLiteral("lbllog_Lot"), {360, 810, 540, 180}, kPoints).text = QStringLiteral("Lot #");
    dt.text(QStringLiteral("txtlog_Lot"), {1080, 810, 2700, 180}, kPoints);
    dt.barcode(QStringLiteral("lbllog_LotbarCode"), kLotBarcode);
}

// Only stores the entry and position; the boxes are written in fillLabel.
void rptLogAvery8160::setLog(LogSheetData curLog, const LabelPosition& position)
{
    m_log = std::move(curLog);
    setPosition(position);
}

void rptLogAvery8160::fillLabel()
{
    const QLocale& locale = m_context.locale;
    const QString& symbol = m_context.DefCurrency;
    Section& dt = detail;
    dt[QStringLiteral("txtfrm_Name")].setText(m_log.log_Name);
    dt[QStringLiteral("txtfrm_Strength")].setText(m_log.log_Strength);
    // Whole quantity with no decimals, e.g. 120 shows as "120".
    dt[QStringLiteral("txtlog_QTY")].setNumber(m_log.log_Quantity, 0, QString::number(m_log.log_Quantity));
    dt[QStringLiteral("txtfrm_Form")].setText(listEntry(m_context.formulaTypes, m_log.log_FormType));
    dt[QStringLiteral("txtlog_Initials")].setText(m_log.log_Initials);
    dt[QStringLiteral("txtlog_Verified")].setText(m_log.log_Verified);
    dt[QStringLiteral("txtlog_Cost")].setMoney(m_log.log_Cost, symbol, app::MoneyPattern::Grouped, locale);
    dt[QStringLiteral("txtlog_AWP")].setMoney(m_log.log_AWP, symbol, app::MoneyPattern::Grouped, locale);
    dt[QStringLiteral("txtlog_Lot")].setText(m_log.log_Lot);
    // The barcode box gets the same lot text as the printed lot, so the lot cannot Print checks is
    // the one encoded.
    dt[QStringLiteral("lbllog_LotbarCode")].setText(m_log.log_Lot);
}

void rptLogAvery8160::terminate()
{
    m_log = {};
}

QString rptLogAvery8160::cannotPrint(const RenderedReport& /*pages*/, Output output) const
{
    // With no position chosen no label is made, so there is nothing to refuse.
    if (!position().chosen())
        return {};  // no labels
    // A null refusal means the lot encodes within the box's width.
    const BarcodeRefusal refusal = code128Refusal(m_log.log_Lot, kLotBarcode.width);
    if (!refusal)
        return {};
    const Translate& T = m_context.T;
    QString why;
    // There are two kinds of refusal: a lot too long for the width, or a character the barcode
    // cannot carry, which the message names.
    if (refusal.kind == BarcodeRefusal::TooLong) {
        why = T(QStringLiteral("It is too long: its bars would be too narrow to scan."));
    } else {
        // The character is named by its kind: tab, line break, or control (below 0x20, or 0x7f to
        // 0x9f); anything else is shown itself in quotes, e.g. "é".
        const char32_t c = refusal.character;
        const QString character = c == U'\t'                 ? T(QStringLiteral("a tab"))
                                  : c == U'\n' || c == U'\r' ? T(QStringLiteral("a line break"))
                                  : c < 0x20 || (c >= 0x7f && c < 0xa0)
                                      ? T(QStringLiteral("a control character"))
                                      : QLatin1Char('"') + QString::fromUcs4(&c, 1) + QLatin1Char('"');
        why = T(QStringLiteral("The barcode carries letters without accents, digits, blanks and the signs of the "
                               "keyboard, not %1."))
                  .arg(character);
    }
    // The wording follows the output: an export speaks of the labels, printing of the label.
    const QString notMade =
        output == Output::Export
            ? T(QStringLiteral("The labels are not exported: their lot cannot be printed as a barcode that scans."))
            : T(QStringLiteral("The label is not printed: its lot cannot be printed as a barcode that scans."));
    // The message has three lines: what is not made, the lot written with shownLot's visible
    // signs, and the reason; e.g. a lot "A\tB" shows as "A⇥B".
    return notMade + QLatin1Char('\n') + T(QStringLiteral("Lot")) + QStringLiteral(": ") + shownLot(m_log.log_Lot)
           + QLatin1Char('\n') + why;
}

}  // namespace vlm::reports
