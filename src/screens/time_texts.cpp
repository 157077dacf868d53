/*
 * Passes the seconds straight to Utils, whose header stays out of time_texts.h.
 */
#include "screens/time_texts.h"

#include "core/utils.h"

namespace plumbelle::screens {

std::string ShortTimeTextHours(std::int64_t seconds) { return Utils::GenerateShortTimeTextHours(seconds); }

}  // namespace plumbelle::screens
