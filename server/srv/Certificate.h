#pragma once
// The serving certificate's validity window. A client that verifies (the
// game always does) cannot connect to a node whose certificate has expired
// or is not valid yet, so start-up and --check refuse both and warn ahead of
// the end.

#include <cstdint>
#include <string>

namespace srv {

inline constexpr int kCertificateWarnDays = 30;

// Empty text when the certificate in `certFile` is valid at `now`, otherwise
// why not. `warning` gets a line when it ends within kCertificateWarnDays;
// `until`, when given, its end date as text.
std::string CheckCertificateDates(const std::string& certFile, int64_t now, std::string* warning,
                                  std::string* until = nullptr);

}  // namespace srv
