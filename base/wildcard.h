// Name matching with the wildcards "*" (any run of characters) and "?" (one character), for
// the sides whose operating system does not match directory names itself.
#ifndef BASE_WILDCARD_H_
#define BASE_WILDCARD_H_

#include <string_view>

bool HasWildcard(std::string_view pattern);

// Whether `name` matches `pattern` as a whole; letter case counts, "." is an ordinary character.
bool MatchesWildcard(std::string_view pattern, std::string_view name);

#endif  // BASE_WILDCARD_H_
