// Trusted proxies and the rate-limit buckets of clients.
#include "client_address.h"

#include <algorithm>
#include <charconv>

namespace plumbelle::server {

namespace ip = boost::asio::ip;

namespace {

// An IPv4 peer can also arrive as ::ffff:a.b.c.d. Both forms must become one here, or Contains
// would see different families and one client would have two buckets.
ip::address Unmapped(const ip::address& address) {
  if (address.is_v6() && address.to_v6().is_v4_mapped()) return ip::make_address_v4(ip::v4_mapped, address.to_v6());
  return address;
}

std::string_view Trim(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

// One address of a forwarding header: "192.0.2.7", "2001:db8::1", "[2001:db8::1]:4711", "192.0.2.7:80",
// quoted or not. Anything else (a name, "unknown", an obfuscated id) is none.
std::optional<ip::address> HeaderAddress(std::string_view text) {
  text = Trim(text);
  if (text.size() >= 2 && text.front() == '"' && text.back() == '"') text = text.substr(1, text.size() - 2);
  if (!text.empty() && text.front() == '[') {
    // What follows the bracket, such as a port, is dropped. A missing bracket makes the entry
    // invalid.
    const auto close = text.find(']');
    if (close == std::string_view::npos) return std::nullopt;
    text = text.substr(1, close - 1);
  } else if (std::count(text.begin(), text.end(), ':') == 1) {
    text = text.substr(0, text.find(':'));  // IPv4 with a port
  }
  boost::system::error_code ec;
  const auto address = ip::make_address(std::string(text), ec);
  if (ec) return std::nullopt;
  return Unmapped(address);
}

// The addresses of the header, in order from the client to the last proxy; empty when any part is not one.
std::vector<ip::address> Chain(std::string_view forwardedFor, std::string_view forwarded) {
  std::vector<ip::address> chain;
  // Returning false stops the split at the first part that is no address.
  auto add = [&](std::string_view part) {
    auto address = HeaderAddress(part);
    if (!address) return false;
    chain.push_back(*address);
    return true;
  };
  // Passes on empty pieces too, so "a,,b" reaches the callback with an empty text, which
  // HeaderAddress rejects.
  auto split = [](std::string_view text, char separator, auto&& each) {
    while (true) {
      const auto at = text.find(separator);
      if (!each(text.substr(0, at))) return false;
      if (at == std::string_view::npos) return true;
      text.remove_prefix(at + 1);
    }
  };
  bool whole = false;
  // X-Forwarded-For wins whenever it is not blank: if it turns out malformed, Forwarded is not
  // tried instead.
  if (!Trim(forwardedFor).empty()) {
    whole = split(forwardedFor, ',', add);
  } else if (!Trim(forwarded).empty()) {
    // Forwarded: for=192.0.2.60;proto=https;by=203.0.113.43, for="[2001:db8:cafe::17]:4711"
    whole = split(forwarded, ',', [&](std::string_view element) {
      // An element without a for= pair names no hop, so it invalidates the whole chain.
      bool found = false;
      const bool ok = split(element, ';', [&](std::string_view pair) {
        pair = Trim(pair);
        if (pair.size() < 4) return true;
        std::string name(pair.substr(0, 4));
        std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
        if (name != "for=") return true;
        found = true;
        return add(pair.substr(4));
      });
      return ok && found;
    });
  }
  // Addresses added before the bad part must go too: a chain with a gap could make Client pick the
  // wrong hop.
  if (!whole) chain.clear();
  return chain;
}

}  // namespace

bool AddressRange::Contains(const ip::address& addressIn) const {
  const ip::address address = Unmapped(addressIn);
  if (address.is_v4() != Network.is_v4()) return false;
  auto matches = [&](const auto& a, const auto& b) {
    // Compares byte by byte while prefix bits remain. A /20 takes 8, 8, then 4 bits, the last with
    // mask 0xF0. A prefix of 0 matches every address of the same family.
    int bits = PrefixBits;
    for (std::size_t i = 0; i < a.size() && bits > 0; ++i, bits -= 8) {
      const unsigned mask = bits >= 8 ? 0xFFu : (0xFFu << (8 - bits)) & 0xFFu;
      if ((a[i] & mask) != (b[i] & mask)) return false;
    }
    return true;
  };
  if (address.is_v4()) return matches(address.to_v4().to_bytes(), Network.to_v4().to_bytes());
  return matches(address.to_v6().to_bytes(), Network.to_v6().to_bytes());
}

std::optional<AddressRange> ParseAddressRange(std::string_view text) {
  text = Trim(text);
  const auto slash = text.find('/');
  boost::system::error_code ec;
  const auto network = ip::make_address(std::string(text.substr(0, slash)), ec);
  if (ec) return std::nullopt;
  AddressRange range{Unmapped(network), 0};
  const int maxBits = range.Network.is_v4() ? 32 : 128;
  range.PrefixBits = maxBits;
  if (slash != std::string_view::npos) {
    const auto digits = text.substr(slash + 1);
    auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), range.PrefixBits);
    // The number must fill the whole rest: "/", "/8x" and "/-1" are all refused.
    if (error != std::errc{} || end != digits.data() + digits.size() || range.PrefixBits < 0 ||
        range.PrefixBits > maxBits) {
      return std::nullopt;
    }
  }
  return range;
}

bool TrustedProxies::Trusts(const ip::address& peer) const {
  return std::any_of(_ranges.begin(), _ranges.end(), [&](const AddressRange& r) { return r.Contains(peer); });
}

ip::address TrustedProxies::Client(const ip::address& peerIn, std::string_view forwardedFor,
                                   std::string_view forwarded) const {
  const ip::address peer = Unmapped(peerIn);
  if (!Trusts(peer)) return peer;
  const auto chain = Chain(forwardedFor, forwarded);
  // From the nearest hop outwards: each trusted proxy vouches for the address before it.
  for (auto it = chain.rbegin(); it != chain.rend(); ++it)
    if (!Trusts(*it)) return *it;
  // When every hop is trusted, the farthest one counts as the client. Without a usable header, it
  // is the proxy itself.
  return chain.empty() ? peer : chain.front();
}

std::string RateBucket(const ip::address& clientIn) {
  const ip::address client = Unmapped(clientIn);
  if (client.is_v4()) return client.to_string();
  auto bytes = client.to_v6().to_bytes();
  // Clears the lower 64 bits. Rebuilding from bytes also drops any scope id, which would otherwise
  // appear in the name.
  std::fill(bytes.begin() + 8, bytes.end(), 0);
  return ip::address_v6(bytes).to_string() + "/64";
}

}  // namespace plumbelle::server
