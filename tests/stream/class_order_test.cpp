// Class ids in a fresh process: drawn from 1 upwards, in the order the classes are first used;
// a run whose first file is a packed font gives the font class the lower id.
#include <gtest/gtest.h>

#include "stream/font_stream.h"
#include "stream/ps_class.h"
#include "stream/ps_stream.h"
#include "test_files.h"

TEST(ClassOrder, FontClassFirstWhenTheFirstFileIsAFont) {
    EXPECT_EQ(font_class_id, UNASSIGNED_CLASS);
    EXPECT_EQ(ps_class_id, UNASSIGNED_CLASS);
    // The font class draws its id even for a path that names no file.
    EXPECT_EQ(font_open("/nonexistent/font.pfb"), nullptr);
    EXPECT_EQ(font_class_id, 1);
    // A file that fails to open draws no id for the PostScript class.
    EXPECT_EQ(ps_open("/nonexistent/file.ps"), nullptr);
    EXPECT_EQ(ps_class_id, UNASSIGNED_CLASS);
    Stream* stream = ps_open(write_temp_file("%!PS-Adobe-3.0\n").c_str());
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(ps_class_id, 2);
    EXPECT_EQ(stream->class_id, 2);
    stream_close(stream);
    EXPECT_EQ(stream_new_class_id(), 3);
}
