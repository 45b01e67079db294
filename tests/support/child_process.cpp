// A child's output caught in a temporary folder, on either system.
#include "support/child_process.h"

#include "support/temp_folder.h"
#include "support/text.h"

ChildRun RunCaptured(ChildCommand command) {
    TempFolder capture("capture");
    command.out_path = capture.PathOf("out");
    command.err_path = capture.PathOf("err");
    ChildRun run;
    run.status = RunChild(command);
    run.out = ReadWholeFile(command.out_path);
    run.err = ReadWholeFile(command.err_path);
    return run;
}
