// Duration texts for the screens ("45s", "3m 20s", "2h 5m"), kept in a unit of their own so the view code
// does not see the model's text helpers' types.
#pragma once

#include <cstdint>
#include <string>

namespace plumbelle::screens {

std::string ShortTimeTextHours(std::int64_t seconds);

}  // namespace plumbelle::screens
