/*
 * Keeps the date it was last given beside the text it showed, so date() returns the given value,
 * time of day included, until the text is edited, and otherwise parses the edit in the locale's
 * short form, falling back to ISO.
 */
#include "date_box.h"

#include "db_values.h"

#include <QEvent>

namespace vlm::app {

DateBox::DateBox(QWidget* parent) : QLineEdit(parent)
{
    setPlaceholderText(format());
}

void DateBox::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::ReadOnlyChange)
        setPlaceholderText(isReadOnly() ? QString() : format());
    QLineEdit::changeEvent(event);
}

QString DateBox::format(const QLocale& locale)
{
    QString f = locale.dateFormat(QLocale::ShortFormat);
    // A birth date needs its century.
    if (!f.contains(QLatin1String("yyyy")))
        f.replace(QLatin1String("yy"), QLatin1String("yyyy"));
    return f;
}

void DateBox::setDate(const QDateTime& when)
{
    m_given = when;
    m_shown = isNoDate(when) ? QString() : QLocale().toString(when.date(), format());
    setText(m_shown);
}

QDateTime DateBox::date(bool* ok) const
{
    if (text() == m_shown) {
        if (ok)
            *ok = true;
        return isNoDate(m_given) ? zeroDate() : m_given;
    }
    const QString t = text().trimmed();
    QDate day;
    if (!t.isEmpty()) {
        day = QLocale().toDate(t, format());
        if (!day.isValid())
            day = QDate::fromString(t, Qt::ISODate);
    }
    if (ok)
        *ok = t.isEmpty() || day.isValid();
    return day.isValid() ? QDateTime(day, QTime(0, 0)) : zeroDate();
}

}  // namespace vlm::app
