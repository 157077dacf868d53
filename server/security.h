// Secrets of the backend server: the keyed hash that stands for a login id in the database, random session
// tickets and link codes. Only hashes of ids, tickets and codes are ever stored.
#pragma once

#include <string>

namespace plumbelle::server {

// Lowercase hex SHA-256 of `text`.
std::string Sha256Hex(const std::string& text);
// Lowercase hex HMAC-SHA-256 of `text` keyed by `pepper`: what the database keeps instead of a login id.
std::string PepperedHash(const std::string& pepper, const std::string& text);
// `bytes` bytes from the operating system's generator as hex (a ticket is 32 bytes: 256 bits).
std::string RandomToken(std::size_t bytes = 32);
// A short code a player can type on a second device: 8 symbols of an alphabet without look-alikes (40 bits),
// shown as "ABCD-EFGH". NormalizeLinkCode makes what a player typed comparable (upper case, no dash/blanks).
std::string RandomLinkCode();
std::string NormalizeLinkCode(const std::string& typed);

}  // namespace plumbelle::server
