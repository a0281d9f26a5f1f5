#pragma once

// What a log entry needs of the compounder's and the verifier's initials:
// both, and blanks alone count as none; letters only, each shown as its
// capital as it is typed, at most three.  The log-initials dialog asks for
// them when a mix is logged; the Logs view's save holds an edited log to the
// same rule, with the same messages.

#include <QString>

class QLineEdit;

namespace vlm::app {

class AppContext;

// True when both are given.  Otherwise tells the user (information icon, OK
// only, logInitialsTitle as title; the text is not translated) and returns
// false.
bool logInitialsGiven(AppContext& ctx, const QString& initials, const QString& verified);

// Makes `box` take initials as the log keeps them: at most three characters,
// letters of any script shown as their capitals as they are typed (each
// letter its own capital, so none is dropped or doubled).  Whatever else is
// typed stays in the box, for initialsAreLetters to refuse.
void takeInitials(QLineEdit* box);

// True when the initials are letters only: a mark (an accent typed apart)
// counts with the letter before it.
bool initialsAreLetters(const QString& initials);

// True when the initials in `box` are letters only.  Otherwise tells the
// user "The initials in "<caption>" may be letters only." (translated,
// information icon, OK only, logInitialsTitle as title), puts the focus on
// the box with its text selected, and returns false.
bool initialsTaken(AppContext& ctx, QLineEdit* box, const QString& caption);

// The title of the messages about initials: the product's name, "Velmoran
// Control Panel".
QString logInitialsTitle();

}  // namespace vlm::app
