// What the check recognises in the first lines of a file, each without its line end: the
// additions the line-screen rewriter stacks at a file's head, and a Type 1 font in ASCII.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

struct RewriterHead {
    int headComments = 0;   // the rewriter's head comments stacked at the head
    int screenBlocks = 0;   // its line-screen blocks there
    bool rewritten = false; // the first line begins a head comment
    std::size_t lines = 0;  // lines the additions take: the document's own begin after them
};

// Whether a first line begins the rewriter's head comment.
bool BeginsRewritten(const std::string& first);
RewriterHead ReadRewriterHead(const std::vector<std::string>& lines);

// Whether a first line is the header of a Type 1 font in ASCII.
bool IsAsciiFontHeader(const std::string& first);
// The font name its first line or its /FontName entry gives; empty if none.
std::string AsciiFontName(const std::vector<std::string>& lines);
