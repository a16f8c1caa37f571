#pragma once
// The answer of one backend call, parsed once: whether the backend accepted
// it, its code and message, and the answer object for the call's own members.
// Callers and the lobby's failure toast read this, never the text again.

#include "data/Tool.h"

#include <functional>
#include <optional>
#include <string>

struct CallResult {
    // The backend accepted the call: an answer came, it is a JSON object and
    // its "code" is "0".
    bool ok = false;
    std::string code;     // "" when no answer object came
    std::string message;  // the backend's words ("" when it gave none)
    // The answer object; nullopt when the text is not a JSON object. Empty
    // text is an empty object, as the JSON helpers read it.
    std::optional<Hashtable> body;
    // The answer as it came ("" when the transfer failed without a body).
    std::string text;
    // Why the text is no JSON object ("" when it is one).
    std::string parseError;

    // An answer object with a "code" came: the backend refused (or accepted),
    // so the call reached it.
    bool Answered() const { return body && body->ContainsKey("code"); }
    // A member of the answer object as text ("" when absent).
    std::string Text(std::string_view key) const { return body ? body->Text(key) : std::string(); }

    // `text` parsed; `transferred` is false when the transfer itself failed
    // (no connection, a status other than 200), which is never accepted.
    static CallResult Parse(std::string text, bool transferred);
};

// What a caller hears once its call is over, accepted or not.
using CallDone = std::function<void(const CallResult&)>;
