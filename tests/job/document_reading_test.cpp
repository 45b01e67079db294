// Tests of the one reading of a document: the own level apart from what it embeds, sections and
// their byte ranges, fonts read to the end and found in font programs and requests, values
// whole, "(atend)" resolved, the marks of lists cut, and the documents found inside binary EPS
// files, behind a rewriter's head and inside a printer job language header.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "job/document_reading.h"
#include "support/temp_folder.h"

namespace {

using Names = std::vector<std::string>;

std::string Value(const DocumentReading& reading, KeywordCode code) {
    const ReadComment* comment = ReadValueOf(reading, code);
    return comment != nullptr ? comment->rest : "<none>";
}

// The rewriter's additions, as it writes them (DOS line ends).
std::string RewriterHead(const std::string& screen) {
    // The PostScript here swaps only the screen's frequency. currentscreen leaves frequency, angle
    // and spot function; "3 2 roll pop" brings the frequency to the top and drops it. The new
    // number is then pushed, and "3 -2 roll" puts it below the other two, in the order setscreen
    // takes.
    return "%------------------------------------------------------------------\r\n"
           "% This file was created using DOTWELL.EXE from Quorvane, Inc.\r\n"
           "%------------------------------------------------------------------\r\n"
           "%\r\n% Line Screen Change\r\n%\r\n"
           "serverdict begin 0 exitserver currentscreen 3 2 roll pop\r\n" +
           screen + " 3 -2 roll setscreen\r\n%\r\n";
}

// Gives the value as four raw bytes, lowest first: 30 becomes 1E 00 00 00. The result is a
// std::string because the zero bytes have to survive being joined into a file's contents.
std::string LittleEndian(uint32_t value) {
    std::string bytes;
    for (int i = 0; i < 4; ++i)
        bytes.push_back(static_cast<char>(value >> (8 * i) & 0xFF));
    return bytes;
}

TEST(DocumentReading, EmbeddedValuesStayWithTheirDocument) {
    TempFolder folder("reading");
    // The figure carries its own title, bounding box, page count, page and %%EOF, so whatever
    // leaks from the embedded level to the outer one shows up in an expectation below.
    const std::string figure = "%!PS-Adobe-3.0 EPSF-3.0\n%%Title: Figure\n%%BoundingBox: 1 2 3 4\n"
                               "%%Pages: 1\n%%Page: 1 1\n%%EOF\n";
    // The outer header defers its page count with "(atend)", and the figure's "%%Pages: 1" comes
    // before the trailer's. The outer text ends without an %%EOF, which is what makes the figure's
    // one detectable.
    const std::string outer = "%!PS-Adobe-3.0\n%%Creator: Outer\n%%Pages: (atend)\n"
                              "%%EndComments\n%%Page: 1 1\n%%BeginDocument: fig.eps\n" +
                              figure + "%%EndDocument\n%%Trailer\n%%Pages: 1\n";
    const DocumentReading reading = ReadDocument(folder.Write("a.ps", outer).c_str());
    ASSERT_TRUE(reading.error.empty());
    EXPECT_EQ(Value(reading, KeywordTitle), "<none>");
    EXPECT_EQ(Value(reading, KeywordBoundingBox), "<none>");
    EXPECT_EQ(Value(reading, KeywordCreator), "Outer");
    EXPECT_EQ(Value(reading, KeywordPages), "1"); // the trailer's, not the figure's
    // The text holds two %%Page comments, and only the one outside the figure is counted.
    EXPECT_EQ(reading.pageComments, 1);
    EXPECT_TRUE(reading.trailer);
    EXPECT_FALSE(reading.eof); // the figure's %%EOF is its own
    ASSERT_EQ(reading.sections.size(), 1u);
    const ReadSection& section = reading.sections[0];
    EXPECT_EQ(section.kind, SectionKind::Document);
    EXPECT_EQ(section.name, "fig.eps");
    EXPECT_TRUE(section.closed);
    // A section's range is half open and takes in both of its marker lines: begin is the first
    // byte of %%BeginDocument, end is one past the line ending of %%EndDocument.
    EXPECT_EQ(outer.substr(section.begin, section.end - section.begin),
              "%%BeginDocument: fig.eps\n" + figure + "%%EndDocument\n");
    // Unlike the values, the counted size does include the embedded figure, so it equals the whole
    // file.
    EXPECT_EQ(reading.countedSize, static_cast<int64_t>(outer.size()));
}

TEST(DocumentReading, FontsReadToTheEndAndFoundInFontPrograms) {
    TempFolder folder("reading");
    // Each font name reaches the lists by another route: a resource comment, a /FontName inside a
    // procset, a %%BeginFont section, a font program's header outside any section, findfont and
    // selectfont, and a section still open when the file ends.
    const std::string text =
        "%!PS-Adobe-3.0\n%%DocumentNeededResources: font Times-Roman\n%%EndComments\n"
        "%%BeginProlog\n%%BeginProcSet: plot 1 0\n/FontName /PlotSymbols def\n"
        "/Helper findfont\n%%EndProcSet\n"
        "%%BeginFont: CMR10\n%!PS-AdobeFont-1.0: CMR10 003.002\n%%Title: Not the document\n"
        "/FontName /CMR10 def\n%%EndFont\n%%EndProlog\n"
        "%!FontType1-1.0: Loose-Font\n"
        "/Times-Roman findfont 12 scalefont setfont\n/Body-Font 10 selectfont\n"
        "/CMR10 findfont pop\n%%BeginResource: font Unclosed\n";
    const DocumentReading reading = ReadDocument(folder.Write("f.ps", text).c_str());
    EXPECT_EQ(reading.neededFonts.names, Names{"Times-Roman"});
    // CMR10 is named by its section, its header line and its /FontName, yet it is listed once. The
    // order is that of first appearance.
    EXPECT_EQ(reading.suppliedFonts.names,
              (Names{"PlotSymbols", "CMR10", "Loose-Font", "Unclosed"}));
    // Helper is not here because its findfont stands inside the procset. Times-Roman and CMR10
    // stay listed although one is also needed and the other supplied: the lists are not subtracted
    // from each other.
    EXPECT_EQ(reading.requestedFonts.names, (Names{"Times-Roman", "Body-Font", "CMR10"}));
    // The unclosed last section does not make the fonts incomplete.
    EXPECT_FALSE(FontsIncomplete(reading));
    EXPECT_EQ(Value(reading, KeywordTitle), "<none>"); // the font's own title
    // The comment that opens a section belongs to the document's own level, even though what lies
    // between the markers does not.
    EXPECT_EQ(Value(reading, KeywordBeginProcSet), "plot 1 0");
    // Procset, font and resource make the three; %%BeginProlog opens no section.
    ASSERT_EQ(reading.sections.size(), 3u);
    EXPECT_EQ(reading.sections[2].kind, SectionKind::Resource);
    EXPECT_FALSE(reading.sections[2].closed);
    // A section that is never closed runs to the end of the file.
    EXPECT_EQ(reading.sections[2].end, static_cast<int64_t>(text.size()));
}

TEST(DocumentReading, ListsCutPastTheirLimitAreMarked) {
    TempFolder folder("reading");
    std::string text = "%!PS-Adobe-3.0\n";
    // The numbered names are all different, so merging repeated names cannot shorten the list. Of
    // the 4100, 4096 are kept and the last four are dropped.
    for (int i = 0; i < 4100; ++i)
        text += "%%DocumentNeededFonts: Font" + std::to_string(i) + "\n";
    const DocumentReading reading = ReadDocument(folder.Write("many.ps", text).c_str());
    EXPECT_EQ(reading.neededFonts.names.size(), 4096u);
    EXPECT_FALSE(reading.neededFonts.complete);
    EXPECT_TRUE(FontsIncomplete(reading));
}

TEST(DocumentReading, ValuesWholeAndContinuationsJoined) {
    TempFolder folder("reading");
    // Far longer than the 255 bytes around which the bulk test below places its line lengths, so a
    // value cut at that length would not match.
    const std::string longTitle(600, 'T');
    // The line "%%Page: in the data" and its newline are exactly the 20 bytes declared by
    // %%BeginBinary, so %%EndBinary is the first line after the data. With another count the skip
    // would end inside a line.
    const std::string text = "%!PS-Adobe-3.0\n%%Title: " + longTitle +
                             "\n%%For: First\n%%+ Second\n"
                             "%%BeginBinary: 20\n%%Page: in the data\n%%EndBinary\n%%EOF\n";
    const DocumentReading reading = ReadDocument(folder.Write("v.ps", text).c_str());
    EXPECT_EQ(Value(reading, KeywordTitle), longTitle);
    // The continuation is joined to the value with a single space, without its "%%+".
    EXPECT_EQ(Value(reading, KeywordFor), "First Second");
    EXPECT_EQ(reading.pageComments, 0); // stepped over with the binary data
    ASSERT_EQ(reading.sections.size(), 1u);
    EXPECT_EQ(reading.sections[0].declared, 20);
    // declared is the number in the comment and held the bytes found; they agree here because the
    // data is complete.
    EXPECT_EQ(reading.sections[0].held, 20);
    EXPECT_TRUE(reading.eof);
}

TEST(DocumentReading, BinaryEpsReadThroughItsPostScriptSection) {
    TempFolder folder("reading");
    const std::string postScript =
        "%!PS-Adobe-3.0 EPSF-3.0\n%%Title: Inside\n%%BoundingBox: 0 0 10 10\n%%EOF\n";
    const std::string tiff = "II*\0 not really", after = "%%Title: Past the section\n";
    // The header is 30 bytes: four signature bytes, six 32-bit fields (4 + 24 = 28) and a two-byte
    // checksum, where FF FF means that none is given. The fields are start and length of the
    // PostScript, of the metafile (none here) and of the TIFF preview, so the PostScript starts at
    // 30.
    std::string file = "\xC5\xD0\xD3\xC6" + LittleEndian(30) +
                       LittleEndian(static_cast<uint32_t>(postScript.size())) + LittleEndian(0) +
                       LittleEndian(0) +
                       LittleEndian(static_cast<uint32_t>(30 + postScript.size())) +
                       LittleEndian(static_cast<uint32_t>(tiff.size())) + "\xFF\xFF";
    // The last piece holds another %%Title that belongs to no section of the header; the title
    // expected below is the one inside the PostScript.
    file += postScript + tiff + after;
    const DocumentReading reading = ReadDocument(folder.Write("b.eps", file).c_str());
    EXPECT_EQ(reading.kind, KindBinaryEps);
    EXPECT_EQ(reading.countedSize, 0); // as the scanner counts it
    // kind describes the file as a whole, documentKind the PostScript found within it.
    EXPECT_EQ(reading.documentKind, KindAsciiEps);
    EXPECT_EQ(reading.preview, ReadPreview::Tiff);
    EXPECT_EQ(Value(reading, KeywordTitle), "Inside");
    EXPECT_TRUE(reading.eof);
    EXPECT_EQ(reading.documentStart, 30);
    // The end is start plus length, one past the section's last byte, and leaves out the preview
    // and what follows it.
    EXPECT_EQ(reading.documentEnd, static_cast<int64_t>(30 + postScript.size()));
}

TEST(DocumentReading, DocumentBehindARewriterHeadAndInsideAJobLanguageHeader) {
    TempFolder folder("reading");
    const std::string document = "%!PS-Adobe-3.0\r\n%%Title: Behind\r\n%%Pages: 1\r\n%%EOF\r\n";
    // Two heads are stacked, as when a file went through the rewriter twice. The newer one comes
    // first, so 133 is the older screen and sits next to the document.
    const DocumentReading twice = ReadDocument(
        folder.Write("r.ps", RewriterHead("150") + RewriterHead("133") + document).c_str());
    // The file starts with a plain "%" line instead of "%!", so by its first bytes it has no known
    // kind; only the document behind the heads has one.
    EXPECT_EQ(twice.kind, KindUnknown);
    EXPECT_EQ(twice.documentKind, KindConformingPostScript);
    EXPECT_TRUE(twice.rewrite.found);
    EXPECT_EQ(twice.rewrite.headComments, 2);
    EXPECT_EQ(twice.rewrite.lineScreen, 133); // the older block runs last
    EXPECT_EQ(Value(twice, KeywordTitle), "Behind");

    // The screen is read as the rewriter writes it: digits, a '-' before them at most.
    const struct {
        // Seven digits are still read and eight are not. A result of -1 stands for no usable
        // number, which covers a negative value as well as a sign, space or letter out of place;
        // "-0" is accepted and gives 0.
        std::string screen;
        int lineScreen;
    } screens[] = {{"9999999", 9999999}, {"10000000", -1}, {"-0", 0},  {"-5", -1},
                   {"+5", -1},           {" 5", -1},       {"5x", -1}, {"", -1}};
    for (const auto& c : screens) {
        const DocumentReading one =
            ReadDocument(folder.Write("s.ps", RewriterHead(c.screen) + document).c_str());
        // The block is recognised by the text around the number, so it counts even when the number
        // itself cannot be read.
        EXPECT_EQ(one.rewrite.screenBlocks, 1) << c.screen;
        EXPECT_EQ(one.rewrite.lineScreen, c.lineScreen) << c.screen;
    }

    // Job language lines stand before and after the document; the title and page count must come
    // from the PostScript between them.
    const DocumentReading wrapped =
        ReadDocument(folder
                         .Write("p.prn", "\x1b%-12345X@PJL JOB\r\n@PJL SET RESOLUTION = 600\r\n"
                                         "@PJL ENTER LANGUAGE = POSTSCRIPT\r\n" +
                                             document + "\x1b%-12345X@PJL EOJ\r\n")
                         .c_str());
    EXPECT_EQ(wrapped.wrapper, ReadWrapper::Pjl);
    EXPECT_EQ(wrapped.documentKind, KindConformingPostScript);
    EXPECT_EQ(Value(wrapped, KeywordPages), "1");

    // The name comes from the header line, up to the space before the version, and not from the
    // differing /FontName below it.
    const DocumentReading font = ReadDocument(
        folder.Write("a.pfa", "%!PS-AdobeFont-1.0: Ambrel-Text 001.000\n/FontName /X def\n")
            .c_str());
    EXPECT_EQ(font.fontName, "Ambrel-Text");
}

// Lines of every sort the reading tells apart, with every ending, some longer than a piece or
// cut exactly where a piece ends, deterministic: comments, values, font requests and programs,
// sections, data, code with and without a '/', a '%' inside a line.
std::string TrickyLines(uint32_t seed, std::size_t size) {
    // The odd endings are deliberate: "\n\r", "\r\r" and "\n\n" can be taken as one ending or two,
    // and the empty one runs two lines together.
    const char* endings[] = {"\n", "\r\n", "\n\r", "\r", "\r\r", "\n\n", ""};
    const std::string lines[] = {"%%Title: (A title)",
                                 "%%For: someone",
                                 "%%+ and more",
                                 "%%BoundingBox: 0 0 10 20",
                                 "%%Pages: (atend)",
                                 "%%Page: 1 1",
                                 "%%BeginFont: Inner",
                                 "/FontName /Inner def",
                                 "%%EndFont",
                                 "%%BeginDocument: figure.eps",
                                 "%%EndDocument",
                                 "%%BeginProlog",
                                 "%%EndProlog",
                                 "%%BeginData: 30 Binary Bytes",
                                 "%%BeginPreview: 8 2 1 2",
                                 "%%BeginBinary: 12",
                                 "/Times-Roman findfont 12 scalefont setfont",
                                 "/Body 10 selectfont",
                                 "/Old /New copyfont",
                                 "moveto lineto stroke",
                                 "1 2 3 % a remark, then /Name findfont",
                                 "x /y",
                                 "%!PS-AdobeFont-1.0: Loose",
                                 "%%Trailer",
                                 "%%EOF",
                                 "%%DocumentNeededFonts: Helvetica",
                                 "%",
                                 "",
                                 "%%"};
    // An even seed gives a document and an odd one a font program, so both kinds of file are
    // covered.
    std::string text = seed % 2 == 0 ? "%!PS-Adobe-3.0\n" : "%!PS-AdobeFont-1.0: Whole\n";
    for (uint32_t state = seed; text.size() < size;) {
        // Unsigned arithmetic wraps, so a seed gives the same text on every platform. The choices
        // below mostly use shifted bits because the lowest bits of such a generator repeat after a
        // few steps.
        state = state * 1103515245u + 12345u;
        std::string line = lines[(state >> 8) % std::size(lines)];
        // Pads the line at its front to 253, 254 or 255 bytes. "%%EndFont" has 9, so with a
        // remainder of 1 it gets 255 - 1 - 9 = 245 and ends up 254 long. The listed lines are far
        // shorter than 255, so the subtraction cannot go below zero. The padding also turns a
        // comment into code.
        if (state % 7 == 0) line.insert(0, 255 - (state >> 3) % 3 - line.size() % 255, 'w');
        // Adds 200 to 599 copies of one character, among them '/' and '%', which matter to the
        // reading. Both changes can hit the same line.
        if (state % 11 == 0) line.append(200 + (state >> 4) % 400, "ab/% "[(state >> 5) % 5]);
        text += line + endings[(state >> 20) % std::size(endings)];
    }
    return text;
}

// Passing over the lines that can matter to nothing but the count changes nothing of the
// reading, wherever pieces, blocks and lines begin and end, and in a bounded stretch too.
TEST(DocumentReading, InBulkAsPieceByPiece) {
    TempFolder folder("reading");
    // Hand-made edge cases: a "%%" that is at byte 255 but not at the start of a line, a CR LF
    // split after byte 255, and files that end without a line ending. In the %%BeginBinary case
    // the five bytes are "ab", the newline and "%%", so the data stops in the middle of "%%Foo".
    std::vector<std::string> files = {
        std::string(255, 'x') + "%%Title: where a piece begins\n/F findfont\n",
        std::string(254, 'x') + "\r\n%%Title: after an ending cut by the limit\n",
        "%!PS\n" + std::string(600, 'x') + "/A findfont\n%%EOF",
        "%!PS\ncode\n%%Cut comment without an ending",
        "%!PS\n%%Title: " + std::string(300, 't') + "\nafter\n",
        "%!PS\ncode at the end",
        "%!PS\n%%BeginBinary: 5\nab\n%%Foo",
        "%!PS\n%%Foo" + std::string(300, 'x') + "\nno ending after a line cut",
    };
    // Every third seed gives a file of about 100 KB, eight in all; the other sixteen are about
    // 3000 bytes.
    for (uint32_t seed = 1; seed <= 24; ++seed)
        files.push_back(TrickyLines(seed, seed % 3 == 0 ? 100 * 1024 : 3000));
    // A rewriter's head and a binary EPS header put the document in a bounded stretch.
    files.push_back(RewriterHead("120") + TrickyLines(5, 40 * 1024));
    const std::string inside = TrickyLines(8, 5000);
    // The declared length stops 100 bytes before the end of the text, wherever that falls in a
    // line, so the stretch has to end there although the file goes on.
    files.push_back("\xC5\xD0\xD3\xC6" + LittleEndian(30) +
                    LittleEndian(static_cast<uint32_t>(inside.size() - 100)) + LittleEndian(0) +
                    LittleEndian(0) + LittleEndian(0) + LittleEndian(0) + "\xFF\xFF" + inside);
    for (std::size_t i = 0; i < files.size(); ++i) {
        const std::string path = folder.Write("f" + std::to_string(i) + ".ps", files[i]);
        const DocumentReading bulk = ReadDocument(path.c_str());
        // Compares the whole readings, so a new field is covered once the comparison includes it.
        // The check of error below is needed too: two readings that both failed could be equal.
        EXPECT_TRUE(bulk == ReadDocumentPieceByPiece(path.c_str())) << "file " << i;
        EXPECT_TRUE(bulk.error.empty());
    }
}

TEST(DocumentReading, UnreadableFileSaysWhyAsTheScannerDoes) {
    const DocumentReading reading = ReadDocument("/nonexistent/lumidex/file.ps");
    // The text is the error's name followed by what was being done at the time.
    EXPECT_EQ(reading.error, "FileOpenFailure; Opening New Job");
}

} // namespace
