#include "pet/password.h"

#include <sodium.h>

#include <stdexcept>

#include "pet/pet_errors.h"

namespace woof {

namespace {

void initSodium() {
  static const bool ready = sodium_init() >= 0;
  if (!ready) throw std::runtime_error("libsodium could not be initialised");
}

}  // namespace

std::string hashPassword(std::string_view clear) {
  if (clear.empty()) return {};
  initSodium();
  char out[crypto_pwhash_STRBYTES];
  if (crypto_pwhash_str(out, clear.data(), clear.size(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                        crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
    throw GameError(err::kOutOfMemory);
  return std::string(out);
}

bool verifyPassword(const std::string& hash, std::string_view clear) {
  // No hash: the dog has no password, and only the empty text matches.
  if (hash.empty()) return clear.empty();
  if (hash.size() >= crypto_pwhash_STRBYTES) return false;
  initSodium();
  // The game writes hashes of these costs only. Any other cost comes from a
  // damaged or forged file, and could make the check run for hours or take
  // gigabytes.
  if (crypto_pwhash_str_needs_rehash(hash.c_str(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                                     crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
    return false;
  return crypto_pwhash_str_verify(hash.c_str(), clear.data(), clear.size()) == 0;
}

WipedOnExit::~WipedOnExit() { sodium_memzero(clear_.data(), clear_.size()); }

}  // namespace woof
