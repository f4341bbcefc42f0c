/*
 * Spells an analytics status as its enumerator's name, returning string literals that need no
 * freeing.
 */
#include "platform/services/SystemSdk.h"

namespace Platform {

const char* AnalyticsStatusName(AnalyticsStatus status) {
    switch (status) {
        case AnalyticsStatus::Available: return "Available";
        case AnalyticsStatus::UnavailableDisabled: return "UnavailableDisabled";
        case AnalyticsStatus::UnavailableInvalid: return "UnavailableInvalid";
        case AnalyticsStatus::UnavailableMissing: return "UnavailableMissing";
        case AnalyticsStatus::UnavailablePermission: return "UnavailablePermission";
        case AnalyticsStatus::UnavailableOther: return "UnavailableOther";
    }
    // Reached only by a value outside the enumerators; a new enumerator without a case would also
    // be named this way.
    return "UnavailableOther";
}

}  // namespace Platform
