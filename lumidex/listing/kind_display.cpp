// How each file kind is shown: its name in the detail report, its flags in the listing, and
// which comment or name describes it in each.
#include "lumidex/listing/kind_display.h"

#include <array>
#include <cstddef>

namespace {

using Listed = ListedDescription;
using Reported = ReportedLines;

constexpr std::array<KindDisplay, FileKindCount> kindDisplays = {{
    {KindUnknown, "Unknown", "???????", Listed::None, Reported::None, NoKeyword},
    {KindNonConformingPostScript, "PostScript, Non-Conforming", "?------", Listed::Comment,
     Reported::None, KeywordTitle},
    {KindConformingPostScript, "PostScript, Conforming", "d------", Listed::Comment, Reported::None,
     KeywordTitle},
    {KindAsciiEps, "EPSF - ASCII Format", "---e---", Listed::Comment, Reported::None, KeywordTitle},
    {KindQuery, "Query", "--q----", Listed::Comment, Reported::Queries, KeywordTitle},
    {KindExitServer, "ExitServer", "-x-----", Listed::Comment, Reported::None, KeywordTitle},
    {KindBinaryEps, "EPSF - Binary Format", "---eb--", Listed::None, Reported::None, NoKeyword},
    {KindPackedFont, "Font - Packed IBM Format", "----bf-", Listed::FontName, Reported::FontName,
     NoKeyword},
    {KindExitServerFont, "ExitServer - Font", "-x---f-", Listed::FontName, Reported::FontName,
     NoKeyword},
    {KindExitServerProcSet, "ExitServer - ProcSet", "-x----p", Listed::Comment, Reported::ProcSet,
     KeywordBeginProcSet},
    {KindLinoJob, "l------", "l------", Listed::None, Reported::None, NoKeyword},
    {KindLinoJobInfo, "Linotype Job Ibformation File", "l-j----", Listed::JobNumber, Reported::None,
     KeywordLINOJobNumber},
}};

// A kind's row is found by its value, so the rows must stand in kind order.
constexpr bool RowsInKindOrder() {
    for (int kind = 0; kind < FileKindCount; ++kind)
        if (kindDisplays[static_cast<std::size_t>(kind)].kind != kind) return false;
    return true;
}
static_assert(RowsInKindOrder());

} // namespace

const KindDisplay& DisplayOfKind(FileKind kind) {
    if (kind < 0 || kind >= FileKindCount) kind = KindUnknown;
    return kindDisplays[static_cast<std::size_t>(kind)];
}
