// Hashes and random tokens on OpenSSL's libcrypto.
#include "security.h"

#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>

#include <cctype>
#include <stdexcept>
#include <vector>

#include "platform/backend/backend_wire.h"

namespace plumbelle::server {

namespace {

// Turns digests and random bytes into text. Both hashes and RandomToken end in Hex, which writes
// two lowercase digits per byte, so a SHA-256 digest becomes 64 characters. Random values come
// from RandomBytes, which throws when the generator fails, so no caller gets unfilled bytes. A
// link code is built with a dash, so it must pass through NormalizeLinkCode before it can equal a
// typed code in normal form.
std::string Hex(const unsigned char* data, std::size_t size) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out;
  out.reserve(size * 2);
  for (std::size_t i = 0; i < size; ++i) {
    out += kDigits[data[i] >> 4];
    out += kDigits[data[i] & 0xF];
  }
  return out;
}

std::vector<unsigned char> RandomBytes(std::size_t bytes) {
  std::vector<unsigned char> data(bytes);
  if (RAND_bytes(data.data(), static_cast<int>(bytes)) != 1) {
    throw std::runtime_error("The system's random generator failed");
  }
  return data;
}

}  // namespace

std::string Sha256Hex(const std::string& text) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int size = 0;
  EVP_Digest(text.data(), text.size(), digest, &size, EVP_sha256(), nullptr);
  return Hex(digest, size);
}

std::string PepperedHash(const std::string& pepper, const std::string& text) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int size = 0;
  HMAC(EVP_sha256(), pepper.data(), static_cast<int>(pepper.size()),
       reinterpret_cast<const unsigned char*>(text.data()), text.size(), digest, &size);
  return Hex(digest, size);
}

std::string RandomToken(std::size_t bytes) {
  const auto data = RandomBytes(bytes);
  return Hex(data.data(), data.size());
}

std::string RandomLinkCode() {
  // The alphabet's closing NUL is not a symbol, so it is left out of the count.
  constexpr std::size_t kSymbols = sizeof(wire::kLinkCodeAlphabet) - 1;
  std::string code;
  while (code.size() < 8) {
    // Rejection sampling keeps every symbol equally likely.
    for (unsigned char byte : RandomBytes(16)) {
      // With 30 symbols, 256 % 30 is 16, so bytes from 240 up are dropped; otherwise the first 16
      // symbols would come up more often.
      if (byte >= 256 - (256 % kSymbols)) continue;
      code += wire::kLinkCodeAlphabet[byte % kSymbols];
      if (code.size() == 8) break;
    }
  }
  return code.substr(0, 4) + "-" + code.substr(4);
}

std::string NormalizeLinkCode(const std::string& typed) {
  std::string out;
  for (char c : typed) {
    if (c == '-' || c == ' ') continue;
    // toupper is undefined for negative values other than EOF, hence the cast to unsigned char.
    out += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  }
  return out;
}

}  // namespace plumbelle::server
