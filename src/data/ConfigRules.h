#pragma once
// Every rule the game relies on in a configuration document and in the remote
// settings, checked at once: the structure the loader enforces (keys present,
// numbers well formed, table keys unique) and the rules between tables (skill
// ids, an AI row for every hero at every difficulty a mission draws, prop kinds,
// entity codes, contiguous levels, …). Used by the config-check tool and tests.

#include "schema/ConfigFields.h"
#include "data/RemoteTunables.h"
#include "platform/core/Json.h"

#include <string_view>

namespace cfg {

// Checks a whole document object. Returns true when it holds no problem.
bool CheckDocument(const rt::Json& doc, IssueList& issues);

// Checks document text, including member names repeated inside one object (which
// a JSON reader would silently merge).
bool CheckDocumentText(std::string_view text, IssueList& issues);

// The remote settings ("app_setting") are checked against the list of remote
// tunables: CheckAppSettings in data/RemoteTunables.h.

}  // namespace cfg
