#pragma once
// simdjson's parsed values as the project's JSON values, for code that parses with simdjson itself
// (large stored texts read member by member).

#include "platform/Json.h"

#include <simdjson.h>

namespace Json {
// As nlohmann's parser would build the value from the same text: integers that fit int64 as such,
// larger ones unsigned, other numbers as reals, members in their order (a key given twice keeps its
// first place and its last value).
OJson fromElement(simdjson::dom::element element);
} // namespace Json
