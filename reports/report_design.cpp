/*
 * Builds the fields of a report design's sections and finds them by name. A section owns its
 * fields in a vector, and each adding method hands back a reference to the new field for the
 * design to style. Money fields keep the text the page shows beside a spreadsheet number format
 * built here from the currency symbol.
 */
#include "report_design.h"

#include <stdexcept>

namespace vlm::reports {

namespace {

// A spreadsheet number format for money in `pattern`: the symbol as quoted
// text (a quote in it escaped), the blank after it where the page has one,
// and the number grouped or plain with two decimals.
QString moneyFormat(const QString& symbol, app::MoneyPattern pattern)
{
    QString literal = symbol;
    // The Views pattern puts a blank between the symbol and the number, so the blank goes into the
    // quoted text.
    if (pattern == app::MoneyPattern::Views)
        literal += QLatin1Char(' ');
    QString out;
    // With an empty symbol and no blank, the format is only the number part.
    if (!literal.isEmpty()) {
        // Each quote closes the quoted text, adds an escaped quote and opens it again: a"b becomes
        // "a"\""b". With "$" and Views the whole format is "$ "#,##0.00.
        literal.replace(QLatin1Char('"'), QStringLiteral("\"\\\"\""));
        out = QLatin1Char('"') + literal + QLatin1Char('"');
    }
    return out + (pattern == app::MoneyPattern::Plain ? QStringLiteral("0.00") : QStringLiteral("#,##0.00"));
}

}  // namespace

void Field::setMoney(app::Money amount, const QString& symbol, app::MoneyPattern pattern, const QLocale& locale)
{
    setNumber(amount.toDouble(), 2, app::formatMoney(amount, symbol, pattern, locale));
    // Set after setNumber, which clears numberFormat.
    numberFormat = moneyFormat(symbol, pattern);
}

Field& Section::text(const QString& name, TwipsRect rect, double points, bool bold, Align align)
{
    Field f;
    f.name = name;
    f.rect = rect;
    f.font.points = points;
    f.font.bold = bold;
    f.align = align;
    m_fields.push_back(std::move(f));
    // The reference points into m_fields and dangles once a later push_back reallocates it.
    return m_fields.back();
}

Field& Section::line(const QString& name, int x1, int y1, int x2, int y2, int weight)
{
    Field f;
    f.name = name;
    f.kind = FieldKind::Line;
    f.x1 = x1;
    f.y1 = y1;
    f.x2 = x2;
    f.y2 = y2;
    f.weight = weight;
    m_fields.push_back(std::move(f));
    return m_fields.back();
}

Field& Section::box(const QString& name, TwipsRect rect)
{
    Field f;
    f.name = name;
    f.kind = FieldKind::Box;
    f.rect = rect;
    m_fields.push_back(std::move(f));
    return m_fields.back();
}

Field& Section::barcode(const QString& name, TwipsRect rect)
{
    // Starts as a box with that rect and only the kind changed, so the bars are drawn across the
    // same rect.
    Field& f = box(name, rect);
    f.kind = FieldKind::Barcode;
    return f;
}

Field* Section::find(const QString& name)
{
    // A linear search; with two fields of the same name, the first one is found.
    for (Field& f : m_fields) {
        if (f.name == name)
            return &f;
    }
    return nullptr;
}

Field& Section::operator[](const QString& name)
{
    if (Field* f = find(name))
        return *f;
    throw std::logic_error("no field " + name.toStdString() + " in section " + m_name.toStdString());
}

void Section::remove(const QString& name)
{
    // Removes every field of that name; an unknown name removes nothing.
    std::erase_if(m_fields, [&name](const Field& f) { return f.name == name; });
}

ReportDesign::ReportDesign() = default;
ReportDesign::~ReportDesign() = default;

}  // namespace vlm::reports
