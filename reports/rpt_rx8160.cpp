#include "rpt_rx8160.h"

#include "number_format.h"
#include "report_engine.h"
#include "room_beside.h"
#include "text_fit.h"

#include <QFontMetricsF>

#include <algorithm>

namespace vlm::reports {

namespace {

constexpr double kSmall = 6;
constexpr double kText = 7;
constexpr double kBold = 8.5;

// The boxes of the label's fields that move, within a label cell.
constexpr TwipsRect kPharmacy{360, 90, 1080, 180};
constexpr TwipsRect kContact{360, 270, 3420, 180};
constexpr TwipsRect kConsult{360, 900, 3420, 180};
constexpr TwipsRect kDrug{360, 1080, 2970, 270};
constexpr TwipsRect kQTY{3330, 1080, 450, 270};
constexpr TwipsRect kRXNum{360, 540, 1080, 180};
constexpr TwipsRect kDR{1440, 540, 360, 180};
constexpr TwipsRect kDoctor{1800, 540, 1980, 180};
// "Lot#" starts here; a pharmacy name on two lines keeps kTextGap from it.
constexpr int kLotCaption = 2070;
// The room a second line takes: the free room under the contact line (down
// to the prescription number), and at the foot of the label (the drug
// moves down into it, its box ending with the label).
constexpr int kSecondLine = 90;

// A quantity as plain number text (no grouping, no trailing zeros), with
// the decimals it shows.
void setPlainNumber(Field& field, double value, QLocale locale)
{
    locale.setNumberOptions(locale.numberOptions() | QLocale::OmitGroupSeparator);
    const QString text = locale.toString(value, 'f', QLocale::FloatingPointShortest);
    const qsizetype point = text.indexOf(locale.decimalPoint());
    field.setNumber(value, point < 0 ? 0 : int(text.size() - point - 1), text);
}

TwipsRect grown(TwipsRect r)
{
    r.height += kSecondLine;
    return r;
}

TwipsRect moved(TwipsRect r, int down)
{
    r.top += down;
    return r;
}

// The largest size, from `points` down in quarter points, in which two lines
// fit `height`.
double twoLinePoints(FontSpec font, double points, int height)
{
    font.points = points;
    double p = points;
    while (p > kLegiblePoints && 2 * reportMetrics(font, p).lineSpacing() > height)
        p -= 0.25;
    return p;
}

// The size the text of the field `name` is shown in, as the engine lays out
// the label (with the room beside the boxes); 0 when it would be cut.
double shownPoints(Section label, const QString& name)
{
    for (Field& f : label.fields())
        f.visible = true;
    std::vector<PageItem> items;
    layOutSection(label, 0, 0, items);
    for (const PageItem& item : items) {
        const TextItem* t = std::get_if<TextItem>(&item);
        if (t && t->field == name) {
            const FittedText fit = fitText(*t);
            return fit.cut ? 0 : fit.points;
        }
    }
    return label[name].font.points;  // nothing to show
}

// Puts a field's box and design size.
void place(Field& field, TwipsRect rect, double points)
{
    field.rect = rect;
    field.font.points = points;
}

}  // namespace

rptRX8160::rptRX8160(ReportContext context) : LabelSheet(std::move(context), 4020)
{
    caption = QStringLiteral("Prescription Label");
    const Translate& T = m_context.T;
    Section& dt = detail;
    // A long name uses the room up to "Lot#" before it is drawn smaller.
    dt.text(QStringLiteral("txtPharmacy"), kPharmacy, kSmall, false, Align::Center).roomBeside = true;
    dt.text(QStringLiteral("lblLot"), {kLotCaption, 90, 450, 180}, kText).text =
        T(QStringLiteral("Lot")) + QLatin1Char('#');
    dt.text(QStringLiteral("txtLot"), {2520, 90, 1260, 180}, kText);
    dt.text(QStringLiteral("txtContact"), kContact, kSmall, false, Align::Center);
    dt.text(QStringLiteral("txtRXNum"), kRXNum, kText).whole = true;
    dt.text(QStringLiteral("lblDR"), kDR, kText).text = T(QStringLiteral("DR"));
    dt.text(QStringLiteral("txtDoctor"), kDoctor, kText).roomBeside = true;
    dt.text(QStringLiteral("txtName"), {360, 720, 2610, 180}, kText).roomBeside = true;
    dt.text(QStringLiteral("txtDate"), {2970, 720, 810, 180}, kText).whole = true;
    dt.text(QStringLiteral("txtConsult"), kConsult, kText);
    dt.text(QStringLiteral("txtDrug"), kDrug, kBold, true);
    dt.text(QStringLiteral("txtQTY"), kQTY, kBold, true);
}

void rptRX8160::setRX(app::RXLabelRow rsRXs, const LabelPosition& position)
{
    m_rx = std::move(rsRXs);
    setPosition(position);
    arrange();
}

void rptRX8160::arrange()
{
    Section& dt = detail;
    Field& pharmacy = dt[QStringLiteral("txtPharmacy")];
    Field& contact = dt[QStringLiteral("txtContact")];
    Field& consult = dt[QStringLiteral("txtConsult")];
    Field& drug = dt[QStringLiteral("txtDrug")];
    Field& qty = dt[QStringLiteral("txtQTY")];
    Field& dr = dt[QStringLiteral("lblDR")];
    Field& doctor = dt[QStringLiteral("txtDoctor")];
    place(pharmacy, kPharmacy, kSmall);
    place(contact, kContact, kSmall);
    place(consult, kConsult, kText);
    place(drug, kDrug, kBold);
    place(qty, kQTY, kBold);
    place(dr, kDR, kText);
    place(doctor, kDoctor, kText);
    m_contactLines = false;
    fillLabel();

    // The contact line: on two lines where they show it larger.
    const double contactOnOne = shownPoints(dt, contact.name);
    m_contactLines = true;
    fillLabel();
    place(contact, grown(kContact), twoLinePoints(contact.font, kSmall, grown(kContact).height));
    if (!(shownPoints(dt, contact.name) > contactOnOne)) {
        m_contactLines = false;
        fillLabel();
        place(contact, kContact, kSmall);
    }

    // The consultation note: the same, the drug moving down.
    const double consultOnOne = shownPoints(dt, consult.name);
    place(consult, grown(kConsult), twoLinePoints(consult.font, kText, grown(kConsult).height));
    if (shownPoints(dt, consult.name) > consultOnOne) {
        place(drug, moved(kDrug, kSecondLine), kBold);
        place(qty, moved(kQTY, kSecondLine), kBold);
    } else {
        place(consult, kConsult, kText);
    }

    // The doctor, when the room up to the end of the label is too little:
    // "DR" and the doctor move left up to the prescription number.
    if (shownPoints(dt, doctor.name) < kText) {
        TextItem number;
        number.text = dt[QStringLiteral("txtRXNum")].text;
        number.font = dt[QStringLiteral("txtRXNum")].font;
        TextItem caption;
        caption.text = dr.text;
        caption.font = dr.font;
        dr.rect.left = std::min(kDR.left, kRXNum.left + widthToFit(number));
        dr.rect.width = widthToFit(caption);
        doctor.rect.left = dr.rect.left + dr.rect.width;
        doctor.rect.width = kDoctor.left + kDoctor.width - doctor.rect.left;
    }

    // The pharmacy's name, when even the room beside it is too little: two
    // lines up to "Lot#", the contact line moving down.
    if (!m_contactLines && shownPoints(dt, pharmacy.name) == 0) {
        const TwipsRect two{kPharmacy.left, kPharmacy.top, kLotCaption - kTextGap - kPharmacy.left,
                            kPharmacy.height + kSecondLine};
        place(pharmacy, two, twoLinePoints(pharmacy.font, kSmall, two.height));
        place(contact, moved(kContact, kSecondLine), kSmall);
        if (shownPoints(dt, pharmacy.name) == 0) {
            place(pharmacy, kPharmacy, kSmall);
            place(contact, kContact, kSmall);
        }
    }
}

void rptRX8160::fillLabel()
{
    const PharmacyBlock& p = m_context.pharmacy;
    const QChar blank = QLatin1Char(' ');
    Section& dt = detail;
    dt[QStringLiteral("txtPharmacy")].setText(p.StoreName);
    dt[QStringLiteral("txtLot")].setText(m_rx.log_Lot);
    // On two lines the break comes after the address, so that the phone
    // stays whole on the city line.
    dt[QStringLiteral("txtContact")].setText(p.Address + (m_contactLines ? QLatin1Char('\n') : blank) + p.City
                                             + QStringLiteral(", ") + p.State + blank + p.Zip + blank + p.Phone);
    dt[QStringLiteral("txtRXNum")].setText(QStringLiteral("# ") + QString::number(m_rx.RXsID));
    dt[QStringLiteral("txtDoctor")].setText(m_rx.rxs_Doctor);
    dt[QStringLiteral("txtName")].setText(m_rx.pat_FName + blank + m_rx.pat_LName);
    dt[QStringLiteral("txtDate")].setText(app::formatShortDate(m_rx.rxs_Date, m_context.locale));
    dt[QStringLiteral("txtConsult")].setText(m_rx.rxs_Consult);
    dt[QStringLiteral("txtDrug")].setText(m_rx.log_Name + blank + m_rx.log_Strength);
    if (m_rx.rxs_QTY)
        setPlainNumber(dt[QStringLiteral("txtQTY")], *m_rx.rxs_QTY, m_context.locale);
    else
        dt[QStringLiteral("txtQTY")].setText({});
}

QString rptRX8160::cannotPrint(const RenderedReport& pages) const
{
    if (pages.pages.empty())
        return {};
    const Translate& T = m_context.T;
    const auto fieldName = [&T](const QString& field) {
        static const std::pair<const char*, const char*> names[] = {
            {"txtPharmacy", "Pharmacy name"},
            {"txtLot", "Lot"},
            {"txtContact", "Pharmacy address and phone"},
            {"txtRXNum", "Prescription number"},
            {"txtDoctor", "Doctor"},
            {"txtName", "Patient"},
            {"txtDate", "Rx Date"},
            {"txtConsult", "Consult"},
            {"txtDrug", "Drug"},
            {"txtQTY", "Qty"},
        };
        for (const auto& [name, shown] : names) {
            if (field == QLatin1String(name))
                return T(QString::fromLatin1(shown));
        }
        return field;
    };
    // Every label of a run is the same: the first page holds one.
    QStringList tooLong;
    QStringList seen;
    for (const TextItem* t : pages.pages.front().texts()) {
        if (seen.contains(t->field) || !fitText(*t).cut)
            continue;
        seen << t->field;
        QString text = t->text;
        text.replace(QLatin1Char('\n'), QLatin1Char(' '));
        tooLong << fieldName(t->field) + QStringLiteral(": ") + text;
    }
    if (tooLong.isEmpty())
        return {};
    return T(QStringLiteral("The label is not printed: this text is too long for it and would be cut."))
           + QLatin1Char('\n') + tooLong.join(QLatin1Char('\n')) + QLatin1Char('\n')
           + T(QStringLiteral("Shorten it and print the label again."));
}

}  // namespace vlm::reports
