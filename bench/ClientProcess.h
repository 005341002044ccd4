#pragma once
// The real client program run by the benches that time it as a process:
// headless, with its own data folder and a script. Needs
// ARDENMARK_CLIENT_BINARY, which bench/CMakeLists.txt defines.

#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace client_process {

// An empty folder of this process's own under the temporary folder.
inline std::string freshFolder(const std::string& name) {
    std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("ardenmark-bench-" + name + "-" + std::to_string(getpid()));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    return folder.string();
}

inline std::string writeScript(const std::string& folder, const std::string& name, const std::string& text) {
    std::string path = folder + "/" + name;
    std::ofstream(path) << text;
    return path;
}

inline pid_t startClient(const std::string& dataDir, const std::string& script) {
    pid_t child = fork();
    if (child == 0) {
        execl(ARDENMARK_CLIENT_BINARY, ARDENMARK_CLIENT_BINARY, "--headless", "--data-dir", dataDir.c_str(),
              "--script", script.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    return child;
}

// Waits for the client; true when it exited with 0.
inline bool clientSucceeded(pid_t child) {
    int status = 0;
    return child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Runs the client headless with a script; true when it exited with 0.
inline bool runClient(const std::string& dataDir, const std::string& script) {
    return clientSucceeded(startClient(dataDir, script));
}

// A player registered in a fresh data folder, so that the timed runs start
// as a returning player does.
inline bool registerPlayer(const std::string& folder, const std::string& data) {
    std::string registration =
        writeScript(folder, "register.script",
                    "wait-text \"Enter a name:\" 10000\ntype \"Bench\"\ntap-text \"OK\"\n"
                    "wait-text \"Bench's village\" 10000\nquit\n");
    return runClient(data, registration);
}

}  // namespace client_process
