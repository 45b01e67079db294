// Finding font names in PostScript code by its tokens: names are literal names ("/Name") and
// end at white space or a delimiter, as the language has it.
#include "job/font_requests.h"

namespace {

// The language's white space, which is not C's: NUL is one, vertical tab is none.
bool IsPostScriptSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\0';
}

bool IsDelimiter(char c) {
    return c == '/' || c == '(' || c == ')' || c == '<' || c == '>' || c == '[' || c == ']' ||
           c == '{' || c == '}' || c == '%';
}

// The tokens of a line, each a view into it; a literal name keeps its slash.
std::vector<std::string_view> Tokens(std::string_view line) {
    // The views point into the caller's line and copy nothing, so they last only as long as its
    // bytes do.
    std::vector<std::string_view> tokens;
    std::size_t at = 0;
    while (at < line.size()) {
        if (IsPostScriptSpace(line[at])) {
            ++at;
            continue;
        }
        if (line[at] == '%') break; // a comment to the line's end
        const std::size_t start = at;
        // A delimiter other than the slash is a token by itself, even with no space around it:
        // "{/F1" gives "{" and "/F1".
        if (IsDelimiter(line[at]) && line[at] != '/') {
            tokens.push_back(line.substr(at++, 1));
            continue;
        }
        // This step is taken before the loop tests anything, since a slash is itself a delimiter
        // and would otherwise stop the loop at once with an empty token.
        ++at; // the slash of a name, or the first byte of any other token
        while (at < line.size() && !IsPostScriptSpace(line[at]) && !IsDelimiter(line[at]))
            ++at;
        tokens.push_back(line.substr(start, at - start));
    }
    return tokens;
}

bool IsLiteralName(std::string_view token) {
    // A lone slash fails the size test, so callers that cut the slash off with substr(1) never get
    // an empty name.
    return token.size() > 1 && token[0] == '/' && token[1] != '/';
}

bool IsNumber(std::string_view token) {
    bool digit = false;
    for (std::size_t i = 0; i < token.size(); ++i) {
        const char c = token[i];
        if (c >= '0' && c <= '9')
            digit = true;
        else if (!(c == '.' || ((c == '-' || c == '+') && i == 0)))
            return false;
    }
    // Signs and points alone are no number: "-12.5" passes, "-" and "." do not.
    return digit;
}

std::string_view NameAfter(std::string_view line, std::string_view prefix) {
    if (!line.starts_with(prefix)) return {};
    std::size_t at = line.find_first_not_of(" \t", prefix.size());
    if (at == std::string_view::npos) return {};
    std::size_t end = at;
    // Only white space ends the name here, so a delimiter inside it stays part of it, unlike in
    // Tokens.
    while (end < line.size() && !IsPostScriptSpace(line[end]))
        ++end;
    return line.substr(at, end - at);
}

} // namespace

std::string_view FontNameEntry(std::string_view line) {
    const std::size_t key = line.find("/FontName");
    if (key == std::string_view::npos) return {};
    const std::vector<std::string_view> tokens = Tokens(line.substr(key));
    // The search also hits longer names such as "/FontNameX"; comparing the whole first token
    // rejects them.
    if (tokens.size() < 2 || tokens[0] != "/FontName" || !IsLiteralName(tokens[1])) return {};
    return tokens[1].substr(1);
}

void FontRequests(std::string_view line, std::vector<std::string_view>* names) {
    // Both operators contain "font", so a line without it is dropped before a token vector is
    // built.
    if (line.find("font") == std::string_view::npos) return;
    const std::vector<std::string_view> tokens = Tokens(line);
    for (std::size_t i = 1; i < tokens.size(); ++i) {
        if (tokens[i] == "findfont" || tokens[i] == "selectfont") {
            // In "/Times-Roman 12 selectfont" the token before the operator is the size, so the
            // name is taken from two back; findfont takes no size.
            if (IsLiteralName(tokens[i - 1]))
                names->push_back(tokens[i - 1].substr(1));
            else if (tokens[i] == "selectfont" && i >= 2 && IsNumber(tokens[i - 1]) &&
                     IsLiteralName(tokens[i - 2]))
                names->push_back(tokens[i - 2].substr(1));
        }
    }
}

void FontDefinitions(std::string_view line, std::vector<std::string_view>* names) {
    const std::vector<std::string_view> tokens = Tokens(line);
    for (std::size_t i = 1; i + 1 < tokens.size(); ++i) {
        const std::string_view word = tokens[i + 1];
        // In "/F1 /Times-Roman findfont" the second name is asked for, not made, hence the two
        // excluded operators. Tokens are never empty, so word[0] exists.
        if (IsLiteralName(tokens[i - 1]) && IsLiteralName(tokens[i]) && !IsDelimiter(word[0]) &&
            !IsNumber(word) && word != "findfont" && word != "selectfont")
            names->push_back(tokens[i].substr(1));
    }
    if (line.find("definefont") == std::string_view::npos) return;
    for (std::size_t i = 0; i < tokens.size(); ++i)
        if (IsLiteralName(tokens[i])) {
            // Only the line's first literal name can be the one defined: "/F1 /Times-Roman
            // findfont 12 scalefont definefont pop" adds F1. Each later definefont appends it
            // again, so names may hold duplicates.
            for (std::size_t j = i + 1; j < tokens.size(); ++j)
                if (tokens[j] == "definefont") names->push_back(tokens[i].substr(1));
            return;
        }
}

bool IsFontHeader(std::string_view line) {
    return line.starts_with("%!PS-AdobeFont-") || line.starts_with("%!FontType1-");
}

std::string_view FontHeaderName(std::string_view line) {
    if (!IsFontHeader(line)) return {};
    const std::size_t colon = line.find(':');
    if (colon == std::string_view::npos) return {};
    // What follows the name is cut off at the first white space: "%!PS-AdobeFont-1.0: Times-Roman
    // 001.002" gives "Times-Roman".
    std::string_view name = NameAfter(line.substr(colon + 1), "");
    return name;
}
