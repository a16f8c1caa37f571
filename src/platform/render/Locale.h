#pragma once
// The system's preferred languages, most wanted first, as lower-case
// language codes ("zh", "en"); empty when the system states none (a "C"
// locale). Read from SDL's preferred locales (which read the environment
// on desktop Linux and the system settings on phones).

#include <string>
#include <vector>

namespace rt {

std::vector<std::string> PreferredLanguages();

}  // namespace rt
