/*
 * Builds a CallResult from raw answer text, parsing it even after a failed transfer so code and
 * message stay readable.
 */
#include "net/CallResult.h"

CallResult CallResult::Parse(std::string text, bool transferred) {
    CallResult r;
    r.text = std::move(text);
    r.body = Tool::AnalayJsonString(r.text, &r.parseError);
    if (r.body) {
        r.code = r.body->Text("code");
        r.message = r.body->Text("message");
    }
    r.ok = transferred && r.body && r.code == "0";
    return r;
}
