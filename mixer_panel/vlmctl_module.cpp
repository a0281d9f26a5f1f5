// Entry points of the control library.
#include <QtGlobal>

extern "C" Q_DECL_EXPORT const char* vlmctl_version()
{
    return "1.0.0";
}
