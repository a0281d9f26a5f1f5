#pragma once

#include "prompter.h"

#include <QLocale>
#include <QStringList>
#include <QTemporaryDir>

#include <deque>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

// Readable QString values in assertion messages.
inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

inline void PrintTo(const QStringList& list, std::ostream* os)
{
    *os << "{\n";
    for (const QString& s : list)
        *os << "  \"" << s.toStdString() << "\"\n";
    *os << '}';
}

namespace vlm::test {

// The hook that fails the running test.  Each test program sets it to a
// gtest failure (test_main.cpp); a control library built for the tests is a
// module of its own with its own (empty) copy, and its panel asks no
// questions.
inline std::function<void(const std::string&)>& failTestHook()
{
    static std::function<void(const std::string&)> hook;
    return hook;
}
inline void failTest(const std::string& what)
{
    if (failTestHook())
        failTestHook()(what);
}

// Records every message box.  A notice (OK alone) is answered OK.  A question
// takes the next scripted answer; a question that no answer was scripted for
// fails the test (it is answered with its default button, and listed in
// `unexpected`), and so do answers that no question took.
class ScriptedPrompter : public Prompter {
public:
    struct Shown {
        QString text;
        MsgButtons buttons;
        MsgIcon icon;
        QString title;
        std::optional<MsgResult> defaultButton;  // when the caller named one
    };

    ScriptedPrompter() = default;
    ScriptedPrompter(const ScriptedPrompter&) = delete;
    ScriptedPrompter& operator=(const ScriptedPrompter&) = delete;
    ~ScriptedPrompter() override
    {
        if (!answers.empty())
            failTest(std::to_string(answers.size()) + " scripted answer(s) that no question took");
    }

    MsgResult ask(const QString& text, MsgButtons buttons, MsgIcon icon, const QString& title,
                  MsgResult defaultButton) override
    {
        return show({text, buttons, icon, title, defaultButton});
    }

    MsgResult message(const QString& text, MsgButtons buttons, MsgIcon icon, const QString& title) override
    {
        return show({text, buttons, icon, title, std::nullopt});
    }

    QStringList texts() const
    {
        QStringList out;
        for (const Shown& s : shown)
            out << s.text;
        return out;
    }

    std::vector<Shown> shown;
    std::deque<MsgResult> answers;
    std::vector<Shown> unexpected;

private:
    MsgResult show(const Shown& box)
    {
        shown.push_back(box);
        if (box.buttons == MsgButtons::OK)
            return MsgResult::OK;
        if (!answers.empty()) {
            const MsgResult r = answers.front();
            answers.pop_front();
            return r;
        }
        unexpected.push_back(box);
        failTest("a question that the test did not answer: \"" + box.text.toStdString() + '"');
        // Enter on the real box: the named default, else the first button.
        if (box.defaultButton)
            return *box.defaultButton;
        switch (box.buttons) {
        case MsgButtons::OKCancel: return MsgResult::OK;
        case MsgButtons::RetryCancel: return MsgResult::Retry;
        default: return MsgResult::Yes;
        }
    }
};

// A temporary program folder: $VELMORAN_HOME points at it while it lives.
class TempHome {
public:
    TempHome() : m_old(qgetenv("VELMORAN_HOME")) { qputenv("VELMORAN_HOME", m_dir.path().toUtf8()); }
    ~TempHome()
    {
        if (m_old.isEmpty())
            qunsetenv("VELMORAN_HOME");
        else
            qputenv("VELMORAN_HOME", m_old);
    }
    QString path() const { return m_dir.path(); }
    QString file(const QString& name) const { return m_dir.filePath(name); }

private:
    QByteArray m_old;
    QTemporaryDir m_dir;
};

// The default locale (how numbers and dates are written and read) for as
// long as it lives.
class DefaultLocale {
public:
    explicit DefaultLocale(const QLocale& locale) { QLocale::setDefault(locale); }
    ~DefaultLocale() { QLocale::setDefault(m_earlier); }
    DefaultLocale(const DefaultLocale&) = delete;
    DefaultLocale& operator=(const DefaultLocale&) = delete;

private:
    QLocale m_earlier;
};

QByteArray readAll(const QString& path);
void writeAll(const QString& path, const QByteArray& data);

}  // namespace vlm::test
