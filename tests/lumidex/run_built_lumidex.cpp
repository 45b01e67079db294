// Running lumidex and the other programs of its tests as child processes with captured output.
#include "run_built_lumidex.h"

namespace {

// The program's name goes in as the first word, ahead of args, so callers pass only what follows
// it: {"--check", "x"} gives three words. A default-constructed input path turns into an empty
// string, which selects the null device.
ChildCommand CommandOf(const std::string& program, const std::vector<std::string>& args,
                       const std::filesystem::path& folder, int seconds,
                       const std::filesystem::path& input) {
    ChildCommand command;
    command.program = program;
    command.words = {program};
    command.words.insert(command.words.end(), args.begin(), args.end());
    command.folder = folder.string();
    command.input = input.string();
    command.seconds = seconds;
    return command;
}

} // namespace

RunResult RunProgram(const std::string& program, const std::vector<std::string>& args,
                     const std::filesystem::path& folder, int seconds,
                     const std::filesystem::path& input) {
    return RunCaptured(CommandOf(program, args, folder, seconds, input));
}

RunResult RunBuiltLumidex(const std::vector<std::string>& args,
                          const std::filesystem::path& folder) {
    return RunProgram(LUMIDEX_EXE, args, folder);
}

ChildCommand BuiltLumidexCommand(const std::vector<std::string>& args,
                                 const std::filesystem::path& folder) {
    // Repeats by hand the 20 seconds and empty input that RunProgram has as defaults; a change to
    // those defaults has to be made here too, or this command and RunBuiltLumidex drift apart.
    return CommandOf(LUMIDEX_EXE, args, folder, 20, {});
}

#ifdef _WIN32
RunResult RunBuiltLumidexThroughPipe(const std::vector<std::string>& args,
                                     const std::filesystem::path& folder) {
    ChildCommand command = CommandOf(LUMIDEX_EXE, args, folder, 20, {});
    // Has to be set before RunCaptured, which starts the child from this command.
    command.out_through_pipe = true;
    return RunCaptured(command);
}
#endif
