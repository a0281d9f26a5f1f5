/*
 * Builds a failed read result and throws its failure again.
 */
#include "read_result.h"

#include "error_reporter.h"
#include "failure_reason.h"

namespace vlm::app {

ReadResult ReadResult::failed(const AppContext& ctx, const std::exception& e)
{
    ReadResult result(Outcome::Failed);
    result.m_why = failureReason(ctx, e);
    result.m_failure = std::current_exception();
    return result;
}

void ReadResult::rethrowFailure() const
{
    if (!isFailed())
        return;
    if (m_failure)
        std::rethrow_exception(m_failure);
    // Reached when failed() ran outside any handler, which leaves no current exception; the reason
    // is thrown numbered 0.
    throw NumberedError(0, m_why);
}

}  // namespace vlm::app
