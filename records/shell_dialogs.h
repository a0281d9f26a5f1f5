#pragma once

// The dialogs of the shell that the record store opens, reached through
// AppContext::dialogs.

#include <QString>
#include <QtGlobal>

#include <memory>

namespace vlm::app {

class AppContext;
class SearchDialog;

// The shell's dialogs that the record store shows.  The shell supplies the real
// ones; tests supply fakes.
class ShellDialogs {
public:
    virtual ~ShellDialogs() = default;
    // frmOptions: a new Options dialog over ctx.gOptions, shown modally with no
    // owner.  Returns when it closes; Save has then written every field into
    // gOptions and saved the settings file, Cancel has changed nothing.
    virtual void showOptions(AppContext& ctx) = 0;
    // frmWizard: the first-run language chooser, shown modally.  Returns the
    // language index clicked, 0 when it was closed without a choice.
    virtual qint16 chooseLanguage(AppContext& ctx) = 0;
    // InputBox: a modal question with a one-line text box holding
    // `defaultText`.  Returns the text as typed (OK), or the empty text
    // (Cancel or the close box).
    virtual QString inputBox(AppContext& ctx, const QString& prompt, const QString& title,
                             const QString& defaultText) = 0;
    // frmSearchRS: a new pick-list window for one search (cls_search.h).  The
    // real one is frmSearchRS (views/frm_search_rs.h).
    virtual std::unique_ptr<SearchDialog> newSearchDialog(AppContext& ctx) = 0;
};

}  // namespace vlm::app
