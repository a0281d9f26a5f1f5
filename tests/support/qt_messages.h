#pragma once

// What Qt says on its message channel while a watch is alive: each watch
// keeps the messages its filter takes and hands every message on to the
// handler that was there before it, so watches nest (a model check over a
// whole fixture, a narrower watch inside one test).  Watches end in the
// reverse order of their start, as scopes do.

#include <QMessageLogContext>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <cstdio>
#include <functional>

namespace vlm::test {

class QtMessageWatch {
public:
    using Filter = std::function<bool(QtMsgType, const QMessageLogContext&, const QString&)>;
    // Called with each message the filter took, as it comes.
    using Sink = std::function<void(const QString&)>;

    explicit QtMessageWatch(Filter filter, Sink sink = {})
        : m_filter(std::move(filter)), m_sink(std::move(sink)), m_outer(top())
    {
        top() = this;
        m_previous = qInstallMessageHandler(&QtMessageWatch::handle);
    }
    ~QtMessageWatch()
    {
        qInstallMessageHandler(m_previous);
        top() = m_outer;
    }
    QtMessageWatch(const QtMessageWatch&) = delete;
    QtMessageWatch& operator=(const QtMessageWatch&) = delete;

    const QStringList& said() const { return m_said; }
    void clear() { m_said.clear(); }

private:
    static QtMessageWatch*& top()
    {
        static QtMessageWatch* watch = nullptr;
        return watch;
    }
    static void handle(QtMsgType type, const QMessageLogContext& context, const QString& text)
    {
        QtMessageWatch* watch = top();
        if (!watch)
            return;
        if (watch->m_filter(type, context, text)) {
            watch->m_said << text;
            if (watch->m_sink)
                watch->m_sink(text);
        }
        // The outer watch (or Qt's own handler) sees it too.
        top() = watch->m_outer;
        if (watch->m_previous)
            watch->m_previous(type, context, text);
        else
            std::fprintf(stderr, "%s\n", qPrintable(text));
        top() = watch;
    }

    Filter m_filter;
    Sink m_sink;
    QtMessageWatch* m_outer;
    QtMessageHandler m_previous = nullptr;
    QStringList m_said;
};

}  // namespace vlm::test
