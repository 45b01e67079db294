// Gathering the font names a file needs and supplies from its font and resource comments.
#include "job/resource_names.h"

#include <cstring>
#include <new>

#include "job/resource_keywords.h"

void AddResourceName(ResourceNameList& list, const char* name) {
    if (list.distinct.size() >= ResourceNameLimit) {
        if (list.distinct.find(name) == list.distinct.end()) list.complete = false;
        return;
    }
    const auto [where, added] = list.distinct.emplace(name);
    if (added) list.inOrder.push_back(&*where);
}

namespace {

enum class Role { None, Needed, Supplied };
enum class Shape {
    Names,      // every argument is a font name
    FirstName,  // the first argument is the font name
    Typed,      // resources, each a type word (font, procset, ...) and names of that type
    FirstTyped, // one resource: a type word and its name
};

struct LineRule {
    Role role = Role::None;
    Shape shape = Shape::Names;
};

LineRule RuleOf(KeywordCode code) {
    switch (code) {
    case KeywordDocumentFonts:
    case KeywordDocumentNeededFonts:
    case KeywordPageFonts:
    case KeywordPageNeededFonts:
        return {Role::Needed, Shape::Names};
    case KeywordIncludeFont:
        return {Role::Needed, Shape::FirstName};
    case KeywordDocumentSuppliedFonts:
    case KeywordPageSuppliedFonts:
        return {Role::Supplied, Shape::Names};
    case KeywordBeginFont:
        return {Role::Supplied, Shape::FirstName};
    case KeywordDocumentNeededResources:
    case KeywordPageResources:
        return {Role::Needed, Shape::Typed};
    case KeywordIncludeResource:
        return {Role::Needed, Shape::FirstTyped};
    case KeywordDocumentSuppliedResources:
        return {Role::Supplied, Shape::Typed};
    case KeywordBeginResource:
        return {Role::Supplied, Shape::FirstTyped};
    default:
        return {};
    }
}

// The resource types of the conventions; any other word of a typed list is a name.
bool IsResourceType(const char* word) {
    for (const char* type : {"font", "procset", "file", "pattern", "form", "encoding"})
        if (std::strcmp(word, type) == 0) return true;
    return false;
}

void Gather(ResourceNames& names, LineRule rule, const TokenBuffer* tokens, bool continuation) {
    ResourceNameList& list = rule.role == Role::Needed ? names.neededFonts : names.suppliedFonts;
    if (rule.shape == Shape::Names || rule.shape == Shape::FirstName) {
        for (int16_t i = 1; const char* name = GetToken(tokens, i); ++i) {
            AddResourceName(list, name);
            if (rule.shape == Shape::FirstName) break;
        }
        return;
    }
    // A continuation line goes on with the type its comment named last.
    if (!continuation) names.fontType = false;
    bool typed = continuation;
    for (int16_t i = 1; const char* word = GetToken(tokens, i); ++i) {
        if (IsResourceType(word)) {
            if (typed && rule.shape == Shape::FirstTyped) break;
            names.fontType = std::strcmp(word, "font") == 0;
            typed = true;
        } else if (typed && names.fontType) {
            AddResourceName(list, word);
            if (rule.shape == Shape::FirstTyped) break;
        }
    }
}

} // namespace

bool NamesFonts(KeywordCode code) {
    return RuleOf(code).role != Role::None;
}

void GatherFontNames(ResourceNames* names, KeywordCode code, const TokenBuffer* tokens) {
    const LineRule rule = RuleOf(code);
    if (rule.role == Role::None) return;
    const char* keyword = GetToken(tokens, 0);
    try {
        Gather(*names, rule, tokens, keyword != nullptr && keyword[0] == '+');
    } catch (const std::bad_alloc&) {
        names->neededFonts.complete = false;
        names->suppliedFonts.complete = false;
    }
}

void GatherResourceNames(FileEntry* entry, KeywordCode code, const TokenBuffer* tokens) {
    if (!NamesFonts(code)) return;
    if (entry->resourceNames == nullptr) {
        entry->resourceNames = new (std::nothrow) ResourceNames{};
        if (entry->resourceNames == nullptr) return;
    }
    GatherFontNames(entry->resourceNames, code, tokens);
}

void FreeResourceNames(ResourceNames* names) {
    delete names;
}
