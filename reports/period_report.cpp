/*
 * Holds the shared parts of the list reports. ListReport walks a row count by index: bindRows
 * resets the walk, and each fetchData hands out the next index as current() until the count is
 * used up. PeriodReport adds a stored period, and bindPeriod must run before layout so that the
 * translated title and period line are in place.
 */
#include "period_report.h"

#include "number_format.h"

namespace vlm::reports {

void addTitleBox(Section& section, int boxWidth)
{
    // The black box sits 90 twips right and 90 lower than the silver box drawn after it, so only
    // its lower and right edges show as a shadow.
    Field& shadow = section.box(QStringLiteral("Shape1"), {90, 180, boxWidth, 540});
    shadow.outline = false;
    shadow.fill = kBlack;
    Field& box = section.box(QStringLiteral("Shape2"), {0, 90, boxWidth, 540});
    box.outline = false;
    box.fill = kSilver;
    section.text(QStringLiteral("lblReportTitle"), {90, 180, boxWidth - 180, 360}, 16, true, Align::Center).background =
        kSilver;
}

ListReport::ListReport(ReportContext context) : m_context(std::move(context))
{
    page.marginLeft = 720;
    page.marginRight = 720;
    page.marginTop = 720;
    page.marginBottom = 720;
}

void ListReport::fetchData(bool& eof)
{
    // With zero rows, the first call already reports eof and sets m_atEnd. Otherwise current() is
    // the index just handed out, so the first row is 0.
    eof = m_next >= m_rows;
    if (eof)
        m_atEnd = true;
    else
        m_current = m_next++;
}

void ListReport::bindRows(std::size_t count)
{
    m_rows = count;
    // Resetting all four members lets a design be bound again and walked from its first row.
    m_next = 0;
    m_current = 0;
    m_atEnd = false;
}

QString ListReport::today() const
{
    return app::formatShortDate(m_context.today, m_context.locale);
}

QString ListReport::pageLine() const
{
    return T(QStringLiteral("Page")) + QLatin1Char(' ') + QString::number(pageNumber());
}

namespace {

QString codeName(const QStringList& names, qint64 code)
{
    // A negative code, or one past the end of the list, gives an empty name instead of an
    // out-of-range read.
    return code >= 0 && code < names.size() ? names[int(code)] : QString();
}

}  // namespace

QString ListReport::jarSize(qint64 code) const
{
    return codeName(m_context.jarSizes, code);
}

QString ListReport::formulaType(qint64 code) const
{
    return codeName(m_context.formulaTypes, code);
}

void PeriodReport::bindPeriod(const ReportPeriod& period, std::size_t rows)
{
    // The period is stored before translateForm, because translateTitle reads m_period to build
    // the period line.
    m_period = period;
    translateForm();
    bindRows(rows);
}

void PeriodReport::translateTitle(Section& header, const QString& captionKey, const QString& titleKey)
{
    caption = T(captionKey);
    header[QStringLiteral("lblReportTitle")].setText(T(titleKey));
    header[QStringLiteral("lblDate")].setText(today());
    const QLocale& locale = m_context.locale;
    header[QStringLiteral("txtReportDate")].setText(
        T(QStringLiteral("Report Dates")) + QStringLiteral(": ") + app::formatShortDate(m_period.beginDate, locale)
        + QStringLiteral(" -- ") + app::formatShortDate(m_period.endDate, locale));
}

}  // namespace vlm::reports
