// The value of a structuring comment as the scripting modes give it: a text in parentheses is a
// PostScript string and is decoded, anything else is taken as it stands; and the numbers and
// counts of comments such as BoundingBox and Pages, for the file facts and the check.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// rest: the comment's line from its first argument, without its line ending. When the whole of
// it (trailing white space aside) is one balanced string in parentheses, the string decoded:
// its escapes (\n \r \t \b \f \\ \( \) and octal \ddd), a backslash before a line end dropped
// with it, a backslash before any other byte dropped; otherwise rest unchanged.
std::string TextValue(std::string_view rest);
// The same into value, whose room is reused; rest must not lie in it.
void AssignTextValue(std::string_view rest, std::string* value);
// A PostScript number (123, -4.5, .5, 6., +7, 1e3) as the JSON number of the same value,
// written as close to the original as JSON allows; nothing for any other word.
std::optional<std::string> JsonNumber(std::string_view word);
// Exactly four words, each a number: a bounding box as JSON numbers, into numbers (its room
// reused); otherwise false, numbers left empty.
bool FourNumbers(const std::vector<std::string>& words, std::vector<std::string>* numbers);
// A decimal integer without sign or with "-", that fits 64 bits; otherwise nothing.
std::optional<long long> DecimalInteger(std::string_view word);
