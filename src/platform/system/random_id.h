// Unpredictable identifiers (player ids, the device id, purchase transaction ids) as lowercase hex text.
#pragma once

#include <cstddef>
#include <string>

namespace plumbelle {

// `bytes` random bytes from the operating system's generator, written as 2 * bytes hex digits.
std::string RandomHexId(std::size_t bytes = 16);

bool IsHexId(const std::string& text);

}  // namespace plumbelle
