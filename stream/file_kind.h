// The kind of a file, as the PostScript stream classifies it by its header (and the font stream
// and the scanner refine it): a 16-bit signed value shared by every layer of lumidex.
#pragma once

#include <cstdint>

using FileKind = int16_t;

constexpr FileKind KindUnknown = 0;
constexpr FileKind KindNonConformingPostScript = 1; // "%!" without the conventions' header
constexpr FileKind KindConformingPostScript = 2;
constexpr FileKind KindAsciiEps = 3;
constexpr FileKind KindQuery = 4;
constexpr FileKind KindExitServer = 5;
constexpr FileKind KindBinaryEps = 6; // with the DOS EPS header
constexpr FileKind KindPackedFont = 7;
constexpr FileKind KindExitServerFont = 8;    // an exit-server job that carries a font
constexpr FileKind KindExitServerProcSet = 9; // an exit-server job that carries a procedure set
constexpr FileKind KindLinoJob = 10;          // a job with a Linotype header
constexpr FileKind KindLinoJobInfo = 11;      // a Linotype job information file
constexpr int FileKindCount = 12;
