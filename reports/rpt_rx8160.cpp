#include "rpt_rx8160.h"

#include "number_format.h"
#include "report_engine.h"
#include "room_beside.h"
#include "text_fit.h"

#include <QFontMetricsF>

#include <algorithm>
#include <cmath>

namespace vlm::reports {

namespace {

constexpr double kSmall = 6;
constexpr double kText = 7;
constexpr double kBold = 8.5;

// The boxes of the label's fields, within a label cell, in their rows as
// the design has them.
constexpr TwipsRect kPharmacy{360, 90, 1080, 180};
constexpr TwipsRect kContact{360, 270, 3420, 180};
constexpr TwipsRect kRXNum{360, 540, 1080, 180};
constexpr TwipsRect kDR{1440, 540, 360, 180};
constexpr TwipsRect kDoctor{1800, 540, 1980, 180};
constexpr TwipsRect kName{360, 720, 2610, 180};
constexpr TwipsRect kDate{2970, 720, 810, 180};
constexpr TwipsRect kConsult{360, 900, 3420, 180};
constexpr TwipsRect kDrug{360, 1080, 2970, 270};
constexpr TwipsRect kQTY{3330, 1080, 450, 270};
// "Lot#" starts here; a pharmacy name on two lines keeps kTextGap from it.
constexpr int kLotCaption = 2070;
// The room a second line takes.  The label has two free rows of it: under
// the contact line (down to the prescription number) and at its foot (the
// drug moving down into it, its box ending with the label).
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

// The texts of the label as the engine lays them out (with the room beside
// the boxes), each fitted into its box.
std::vector<std::pair<const TextItem*, FittedText>> fittedTexts(Section label, std::vector<PageItem>& items)
{
    for (Field& f : label.fields())
        f.visible = true;
    layOutSection(label, 0, 0, items);
    std::vector<std::pair<const TextItem*, FittedText>> out;
    for (const PageItem& item : items) {
        if (const TextItem* t = std::get_if<TextItem>(&item))
            out.emplace_back(t, fitText(*t));
    }
    return out;
}

// The size the text of the field `name` is shown in, as the engine lays out
// the label; 0 when it would be cut.
double shownPoints(const Section& label, const QString& name)
{
    std::vector<PageItem> items;
    for (const auto& [t, fit] : fittedTexts(label, items)) {
        if (t->field == name)
            return fit.cut ? 0 : fit.points;
    }
    for (const Field& f : label.fields()) {
        if (f.name == name)
            return f.font.points;  // nothing to show
    }
    return 0;
}

// The size a text of the label has in the design, on one line.
double designPoints(const TextItem& t)
{
    if (t.field == QLatin1String("txtPharmacy") || t.field == QLatin1String("txtContact"))
        return kSmall;
    if (t.field == QLatin1String("txtDoctor") || t.field == QLatin1String("txtName")
        || t.field == QLatin1String("txtConsult"))
        return kText;
    return t.font.points;
}

// Which of two lists of shown sizes (smallest first) leaves the smaller
// texts larger: -1 when `a` does, 1 when `b` does, 0 when they are alike.
int compareShares(const std::vector<double>& a, const std::vector<double>& b)
{
    for (std::size_t i = 0; i < std::min(a.size(), b.size()); ++i) {
        if (std::abs(a[i] - b[i]) > 1e-9)
            return a[i] > b[i] ? -1 : 1;
    }
    return 0;
}

// Puts a field's box and design size.
void placeField(Field& field, TwipsRect rect, double points)
{
    field.rect = rect;
    field.font.points = points;
}

// Puts a text's box at `top`, with a second line below its first one when
// `second` says (then in the largest size in which two lines fit); gives the
// top of the row below it.
int placeRow(Field& field, TwipsRect box, int top, bool second, double points)
{
    box.top = top;
    if (second) {
        box.height += kSecondLine;
        points = twoLinePoints(field.font, points, box.height);
    }
    placeField(field, box, points);
    return top + box.height;
}

TwipsRect at(TwipsRect box, int top)
{
    box.top = top;
    return box;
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
    dt.text(QStringLiteral("txtName"), kName, kText).roomBeside = true;
    dt.text(QStringLiteral("txtDate"), kDate, kText).whole = true;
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

void rptRX8160::placeRows(const SecondLines& two)
{
    Section& dt = detail;
    // The pharmacy's row: its name on two lines up to "Lot#", the contact
    // line moving down.
    Field& pharmacy = dt[QStringLiteral("txtPharmacy")];
    if (two.pharmacy) {
        const TwipsRect box{kPharmacy.left, kPharmacy.top, kLotCaption - kTextGap - kPharmacy.left,
                            kPharmacy.height + kSecondLine};
        placeField(pharmacy, box, twoLinePoints(pharmacy.font, kSmall, box.height));
    } else {
        placeField(pharmacy, kPharmacy, kSmall);
    }
    placeRow(dt[QStringLiteral("txtContact")], kContact, kContact.top + (two.pharmacy ? kSecondLine : 0), two.contact,
             kSmall);

    // The rows below: second lines take the foot of the label first, then
    // the row under the contact line.
    const int seconds = int(two.doctor) + int(two.name) + int(two.consult);
    int top = kRXNum.top - std::max(0, seconds - 1) * kSecondLine;
    dt[QStringLiteral("txtRXNum")].rect = at(kRXNum, top);
    dt[QStringLiteral("lblDR")].rect = at(m_drBox, top);
    top = placeRow(dt[QStringLiteral("txtDoctor")], m_doctorBox, top, two.doctor, kText);
    dt[QStringLiteral("txtDate")].rect = at(kDate, top);
    top = placeRow(dt[QStringLiteral("txtName")], kName, top, two.name, kText);
    top = placeRow(dt[QStringLiteral("txtConsult")], kConsult, top, two.consult, kText);
    dt[QStringLiteral("txtDrug")].rect = at(kDrug, top);
    dt[QStringLiteral("txtQTY")].rect = at(kQTY, top);
}

std::vector<double> rptRX8160::shownShares()
{
    std::vector<PageItem> items;
    std::vector<double> shares;
    for (const auto& [t, fit] : fittedTexts(detail, items)) {
        if (t->text.trimmed().isEmpty())
            continue;
        // A name cannot be shortened: where the room will not do for every
        // text, another text gives up its room first.
        const bool name = t->field == QLatin1String("txtName") || t->field == QLatin1String("txtDoctor");
        shares.push_back(!fit.cut ? fit.points / designPoints(*t) : name ? -1 : 0);
    }
    std::sort(shares.begin(), shares.end());
    return shares;
}

void rptRX8160::arrange()
{
    Section& dt = detail;
    m_lines = {};
    m_drBox = kDR;
    m_doctorBox = kDoctor;
    placeRows(m_lines);
    fillLabel();

    // The doctor, when the room up to the end of the label is too little:
    // "DR" and the doctor move left up to the prescription number.
    if (shownPoints(dt, QStringLiteral("txtDoctor")) < kText) {
        TextItem number;
        number.text = dt[QStringLiteral("txtRXNum")].text;
        number.font = dt[QStringLiteral("txtRXNum")].font;
        TextItem caption;
        caption.text = dt[QStringLiteral("lblDR")].text;
        caption.font = dt[QStringLiteral("lblDR")].font;
        m_drBox.left = std::min(kDR.left, kRXNum.left + widthToFit(number));
        m_drBox.width = widthToFit(caption);
        m_doctorBox.left = m_drBox.left + m_drBox.width;
        m_doctorBox.width = kDoctor.left + kDoctor.width - m_doctorBox.left;
        placeRows(m_lines);
    }

    // The texts that may take a second line: the contact line and the note,
    // the names where one line shows them smaller, the pharmacy's name where
    // one line would cut it.  Of the ways the free rows allow, the one that
    // shows the smallest text largest is taken; of ways alike, the one with
    // the fewest second lines.
    const bool pharmacy = shownPoints(dt, QStringLiteral("txtPharmacy")) == 0;
    const bool doctor = shownPoints(dt, QStringLiteral("txtDoctor")) < kText;
    const bool name = shownPoints(dt, QStringLiteral("txtName")) < kText;
    SecondLines best;
    std::vector<double> bestShares = shownShares();
    int bestCount = 0;
    for (int way = 1; way < 32; ++way) {
        const SecondLines two{(way & 1) != 0, (way & 2) != 0, (way & 4) != 0, (way & 8) != 0, (way & 16) != 0};
        const int above = int(two.pharmacy) + int(two.contact);
        const int count = above + int(two.doctor) + int(two.name) + int(two.consult);
        if ((two.pharmacy && !pharmacy) || (two.doctor && !doctor) || (two.name && !name) || above > 1 || count > 2)
            continue;
        m_lines = two;
        placeRows(m_lines);
        fillLabel();
        const std::vector<double> shares = shownShares();
        const int compared = compareShares(shares, bestShares);
        if (compared < 0 || (compared == 0 && count < bestCount)) {
            best = two;
            bestShares = shares;
            bestCount = count;
        }
    }
    m_lines = best;
    placeRows(m_lines);
    fillLabel();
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
    dt[QStringLiteral("txtContact")].setText(p.Address + (m_lines.contact ? QLatin1Char('\n') : blank) + p.City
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

QString rptRX8160::cannotPrint(const RenderedReport& pages, Output /*output*/) const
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
