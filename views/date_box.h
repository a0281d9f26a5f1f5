#pragma once

#include "db_values.h"

#include <QDateTime>
#include <QLineEdit>
#include <QLocale>

namespace vlm::app {

// A date box that may be empty: a date is shown and typed in the system's
// short form with a four-digit year (the ISO form yyyy-MM-dd is taken as
// well); an empty box is no date (the zero date).  The lock rules reach it as
// a text box.
class DateBox : public QLineEdit {
    Q_OBJECT
public:
    explicit DateBox(QWidget* parent = nullptr);

    // The zero date shows an empty box.
    void setDate(const QDateTime& when);
    // The date given, as it was given (a time of day included), while the
    // text is as the box showed it; otherwise the date typed, at midnight,
    // and the zero date for an empty box.  False in *ok for a text that is
    // not a date.
    QDateTime date(bool* ok) const;

    // The form dates are shown and typed in.
    static QString format(const QLocale& locale = QLocale());

protected:
    // The form is shown as a hint in the empty box while it can be typed in.
    void changeEvent(QEvent* event) override;

private:
    QDateTime m_given = zeroDate();
    QString m_shown;  // the text as the box last set it
};

}  // namespace vlm::app
