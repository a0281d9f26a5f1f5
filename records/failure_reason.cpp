/*
 * Turns exceptions into text for the user. Only a DbError that reports busy gets the translated
 * busy sentence with its own description below it, and every other exception goes through
 * saveFailure. tellFailure joins a translated sentence and its reason in one warning.
 */
#include "failure_reason.h"

#include "app_context.h"
#include "database.h"
#include "record_support.h"

namespace vlm::app {

QString failureReason(const AppContext& ctx, const std::exception& e)
{
    const auto* db = dynamic_cast<const DbError*>(&e);
    if (!db || !db->isBusy())
        return saveFailure(e);
    return ctx.T(QStringLiteral("The database is busy: another program is using it.")) + QLatin1Char('\n')
           + db->description();
}

bool isDatabaseFailure(const std::exception& e)
{
    return dynamic_cast<const DbError*>(&e) != nullptr;
}

void tellFailure(const AppContext& ctx, const QString& english, const QString& why)
{
    QString text = ctx.T(english);
    // With no reason, only the translated sentence is shown.
    if (!why.isEmpty())
        text += QLatin1Char('\n') + why;
    ctx.message(text, MsgButtons::OK, MsgIcon::Warning, ctx.title);
}

}  // namespace vlm::app
