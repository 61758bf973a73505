#pragma once
// Runs the real program as a person would, with its own environment, and keeps what it printed.
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace ovex::test {

struct Resultado {
    int Codigo = -1; // exit code; -1 when it did not exit normally
    std::string Out;
    std::string Err;
};

// `env` adds to (or, with an empty value, removes from) the test's own environment. Standard
// input is empty and there is no terminal, as under ctest.
Resultado RunProgram(const std::string& program, const std::vector<std::string>& args,
                     const std::map<std::string, std::string>& env);
// The same, calling `whileRunning` with the child's process id while it runs (to signal it).
Resultado RunProgram(const std::string& program, const std::vector<std::string>& args,
                     const std::map<std::string, std::string>& env, const std::function<void(int pid)>& whileRunning);

} // namespace ovex::test
