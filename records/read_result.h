#pragma once

// What a read of the record classes came to: found, none (no row has that
// key, the search matched nothing, or nothing was chosen in the pick list),
// or failed, with the reason for the user.  A failed read is never "none":
// its record cannot be had without the failure coming with it.  An addition
// that starts with a pick list (an ingredient line, a prescription) comes to
// the same: found when it added its row, none when nothing was chosen or the
// user cancelled, failed with the reason.

#include <QString>

#include <exception>
#include <memory>
#include <utility>

namespace vlm::app {

class AppContext;

class [[nodiscard]] ReadResult {
public:
    enum class Outcome { Found, None, Failed };

    static ReadResult found() { return ReadResult(Outcome::Found); }
    static ReadResult none() { return ReadResult(Outcome::None); }
    // A read that failed on `e`, called while `e` is being handled: it keeps
    // that failure, and failureReason's words for it.
    static ReadResult failed(const AppContext& ctx, const std::exception& e);

    Outcome outcome() const { return m_outcome; }
    bool isFound() const { return m_outcome == Outcome::Found; }
    bool isNone() const { return m_outcome == Outcome::None; }
    bool isFailed() const { return m_outcome == Outcome::Failed; }
    // Why the read failed, in words for the user; empty unless it failed.
    const QString& why() const { return m_why; }
    // Throws the failure of a failed read again (the database's own error,
    // as failureReason and isDatabaseFailure read it); nothing otherwise.
    void rethrowFailure() const;

protected:
    explicit ReadResult(Outcome outcome) : m_outcome(outcome) {}

private:
    Outcome m_outcome;
    QString m_why;
    std::exception_ptr m_failure;
};

// A read that gives a value: the record found, or the blank record of none
// (key 0, as the record classes make a new one).  A failed read has no
// value: asking for one throws the failure, so code that does not look at
// the outcome reports an error instead of showing a blank record as if
// nothing had been found.
template <class T>
class [[nodiscard]] ReadOf : public ReadResult {
public:
    static ReadOf found(T value) { return ReadOf(ReadResult::found(), std::move(value)); }
    static ReadOf none(T blank) { return ReadOf(ReadResult::none(), std::move(blank)); }
    static ReadOf failed(const AppContext& ctx, const std::exception& e)
    {
        return ReadOf(ReadResult::failed(ctx, e), T{});
    }

    const T& value() const
    {
        rethrowFailure();
        return m_value;
    }

private:
    ReadOf(ReadResult result, T value) : ReadResult(std::move(result)), m_value(std::move(value)) {}

    T m_value;
};

template <class Record>
using RecordRead = ReadOf<std::shared_ptr<Record>>;

}  // namespace vlm::app
