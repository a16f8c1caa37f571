#pragma once
// Random bytes from the operating system's secure source, for values an
// outsider must not be able to guess (device codes, nonces).

#include <cstddef>
#include <cstdint>
#include <string>

namespace rt {

// Fills `out` with `size` bytes. False when the system source failed (the
// caller must not fall back to a predictable generator silently).
bool SecureRandomBytes(void* out, std::size_t size);

// `digits` decimal digits, each uniform over 0..9; empty text when the
// system source failed.
std::string SecureRandomDigits(int digits);

}  // namespace rt
