#pragma once

#include "prompter.h"

#include <QStringList>
#include <QTemporaryDir>

#include <deque>
#include <optional>
#include <ostream>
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

// Records every message box and answers from a queue (OK / the first button
// when the queue is empty).
class ScriptedPrompter : public Prompter {
public:
    struct Shown {
        QString text;
        MsgButtons buttons;
        MsgIcon icon;
        QString title;
        std::optional<MsgResult> defaultButton;  // when the caller named one
    };

    MsgResult ask(const QString& text, MsgButtons buttons, MsgIcon icon, const QString& title,
                  MsgResult defaultButton) override
    {
        const MsgResult r = message(text, buttons, icon, title);
        shown.back().defaultButton = defaultButton;
        return r;
    }

    MsgResult message(const QString& text, MsgButtons buttons, MsgIcon icon, const QString& title) override
    {
        shown.push_back({text, buttons, icon, title, std::nullopt});
        if (!answers.empty()) {
            const MsgResult r = answers.front();
            answers.pop_front();
            return r;
        }
        switch (buttons) {
        case MsgButtons::YesNo:
        case MsgButtons::YesNoCancel: return MsgResult::Yes;
        case MsgButtons::RetryCancel: return MsgResult::Retry;
        default: return MsgResult::OK;
        }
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

QByteArray readAll(const QString& path);
void writeAll(const QString& path, const QByteArray& data);

} // namespace vlm::test
