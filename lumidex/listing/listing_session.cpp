// A listing's run over scanned files, and the detail report of one file: what each prints of a
// scan, and of a file that could not be scanned.
#include "lumidex/listing/listing_session.h"

#include "lumidex/help_text.h"
#include "lumidex/listing/printing.h"
#include "lumidex/listing/terminal_text.h"
#include "lumidex/scan_ahead.h"

namespace {

// What follows the scanner's own line about a file that cannot be scanned.
std::string ScanFailureText(const std::string& path, bool mask) {
    std::string shown;
    return "Error Accessing \"" + std::string(Displayed(path.c_str(), mask, shown)) + "\"\n" +
           UsageText();
}

} // namespace

int16_t RenderListedFile(size_t, const std::string& path, HeldScan* scan, const void* mask) {
    const bool masked = *static_cast<const bool*>(mask);
    if (scan->job == nullptr) {
        scan->out += ScanFailureText(path, masked);
        // The listing stops here, as it always has; the error stream says why, and what goes on.
        const std::string reason = HeldScanReason(*scan);
        scan->err += "lumidex: " + path + ": " + (reason.empty() ? "cannot be scanned" : reason) +
                     "; the listing stops at this file: lumidex --json lists past it\n";
        return -1;
    }
    const OrderedList* files = &scan->job->finishedFiles;
    for (const ListNode* node = ListNth(files, 0); node != nullptr; node = ListNext(files, node))
        AppendListingLine(&scan->out, static_cast<const FileEntry*>(node), scan->job, masked);
    return 0;
}

int16_t DeliverListedFile(size_t, const std::string&, HeldScan* scan, int16_t rendered,
                          void* context) {
    auto* session = static_cast<ListingSession*>(context);
    std::fwrite(scan->out.data(), 1, scan->out.size(), session->out);
    std::fwrite(scan->err.data(), 1, scan->err.size(), session->err);
    if (rendered == 0) ++session->filesListed;
    return rendered;
}

int16_t ReportOneFile(const std::string& path, const JobSettings& settings, FILE* out, FILE* err,
                      bool mask) {
    Job* job = ScanJobTo(path.c_str(), settings, out, err);
    if (job == nullptr) {
        const std::string text = ScanFailureText(path, mask);
        std::fwrite(text.data(), 1, text.size(), out);
        return -1;
    }
    PrintFileReportTo(out, job, mask);
    DestroyJob(job);
    return 0;
}
