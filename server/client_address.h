// Who a request comes from. Straight from the internet that is the TCP peer. Behind a reverse proxy every
// request comes from the proxy, so only for peers named in `trusted_proxies` is the client taken from the
// proxy's X-Forwarded-For (or Forwarded) header; anyone else could write any address there.
//
// Rate limits count per client: an IPv4 address, or an IPv6 /64 (one household or server gets a whole /64,
// so counting single IPv6 addresses would let one client take a fresh address for every call).
#pragma once

#include <boost/asio/ip/address.hpp>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace plumbelle::server {

struct AddressRange {
  boost::asio::ip::address Network;
  int PrefixBits = 0;
  bool Contains(const boost::asio::ip::address& address) const;
};

// "192.0.2.7", "10.0.0.0/8", "::1", "fd00::/8". Empty when it is none of these.
std::optional<AddressRange> ParseAddressRange(std::string_view text);

class TrustedProxies {
 public:
  TrustedProxies() = default;
  explicit TrustedProxies(std::vector<AddressRange> ranges) : _ranges(std::move(ranges)) {}
  void Add(AddressRange range) { _ranges.push_back(std::move(range)); }
  bool Empty() const { return _ranges.empty(); }
  bool Trusts(const boost::asio::ip::address& peer) const;

  // The client of a request from `peer` with these header values (empty when absent): the peer itself unless
  // it is trusted; then the nearest address in the proxies' chain that is not itself a trusted proxy.
  boost::asio::ip::address Client(const boost::asio::ip::address& peer, std::string_view forwardedFor,
                                  std::string_view forwarded) const;

 private:
  std::vector<AddressRange> _ranges;
};

// The rate-limit name of a client: the IPv4 address ("192.0.2.7"), or the IPv6 /64 ("2001:db8:1:2::/64");
// an IPv4 address written as IPv6 (::ffff:192.0.2.7) counts as the IPv4 one.
std::string RateBucket(const boost::asio::ip::address& client);

}  // namespace plumbelle::server
