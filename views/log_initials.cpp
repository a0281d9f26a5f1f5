#include "log_initials.h"
#include "product_name.h"

#include "app_context.h"

namespace vlm::app {

bool logInitialsGiven(AppContext& ctx, const QString& initials, const QString& verified)
{
    if (!initials.trimmed().isEmpty() && !verified.trimmed().isEmpty())
        return true;
    ctx.message(QStringLiteral("Must designate initials of compounder and verifier to log."), MsgButtons::OK,
                MsgIcon::Information, logInitialsTitle());
    return false;
}

QString logInitialsTitle()
{
    return productName();
}

}  // namespace vlm::app
