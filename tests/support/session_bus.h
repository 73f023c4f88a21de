// A D-Bus session bus of a test's own, as a desktop gives every program one, for a test that runs
// the window. Without it, a machine with a desktop's packages (dbus-x11) would start one on
// demand for the window's accessibility bridge: a bus that writes into the program's runtime
// folder and outlives the test. Here the bus keeps to a runtime folder of its own, what it
// starts (the accessibility bus) runs in its process group, and all of it ends with the object.
//
// Where dbus-daemon (/usr/bin/dbus-daemon) is not installed, no bus is started, and the address names none, so that
// no program of the test starts one on demand either.
#pragma once

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

namespace stipendo::testing {

class SessionBus {
public:
    // Starts the bus as `user` (the test's own user by default; another needs root), with
    // `environment` ("NAME=value" entries; the test's own by default) as the services it starts
    // get it, but a runtime folder of its own.
    explicit SessionBus(std::vector<std::string> environment = TestEnvironment(), uid_t user = geteuid()) {
        std::string folder = TemporaryFolder() + "/stipendo-bus-XXXXXX";
        if (mkdtemp(folder.data()) == nullptr) return;
        folder_ = folder;
        if (user != geteuid() && chown(folder_.c_str(), user, static_cast<gid_t>(user)) != 0) return;
        int reported[2];
        if (pipe2(reported, O_CLOEXEC) != 0) return;
        // Everything the child needs is made before it is forked (the test may run threads).
        std::erase_if(environment, [](const std::string& entry) {
            return entry.starts_with("XDG_RUNTIME_DIR=") || entry.starts_with("DBUS_SESSION_BUS_ADDRESS=");
        });
        environment.push_back("XDG_RUNTIME_DIR=" + folder_);
        std::vector<char*> envp;
        for (std::string& entry : environment) envp.push_back(entry.data());
        envp.push_back(nullptr);
        std::string print = "--print-address=" + std::to_string(reported[1]);
        std::string listen = "--address=unix:dir=" + folder_;  // its socket in its folder too
        char program[] = "/usr/bin/dbus-daemon", session[] = "--session", noFork[] = "--nofork",
             noPidFile[] = "--nopidfile";
        char* argv[] = {program, session, noFork, noPidFile, print.data(), listen.data(), nullptr};
        // What it says (a limit it may not raise, as a user) is not the test's.
        const int quiet = open("/dev/null", O_WRONLY | O_CLOEXEC);
        const bool asOther = user != geteuid();
        daemon_ = fork();
        if (daemon_ == 0) {
            // In a process group of its own, which the services it starts share.
            setpgid(0, 0);
            if (asOther && (setgroups(0, nullptr) != 0 || setgid(static_cast<gid_t>(user)) != 0 || setuid(user) != 0))
                _exit(126);
            fcntl(reported[1], F_SETFD, 0);  // the daemon writes its address here
            if (quiet >= 0) {
                dup2(quiet, STDOUT_FILENO);
                dup2(quiet, STDERR_FILENO);
            }
            execve(program, argv, envp.data());
            _exit(127);
        }
        close(reported[1]);
        if (quiet >= 0) close(quiet);
        if (daemon_ < 0) {
            daemon_ = 0;
            close(reported[0]);
            return;
        }
        setpgid(daemon_, daemon_);  // (either side may be first)
        // The address, then a line end; a daemon that cannot start closes the pipe.
        std::string address;
        pollfd wait{reported[0], POLLIN, 0};
        char c = 0;
        while (address.size() < 4096 && poll(&wait, 1, 10000) == 1 && read(reported[0], &c, 1) == 1 && c != '\n')
            address += c;
        close(reported[0]);
        if (c == '\n' && !address.empty()) address_ = address;
    }

    ~SessionBus() { end(); }
    SessionBus(const SessionBus&) = delete;
    SessionBus& operator=(const SessionBus&) = delete;

    // Whether the bus runs; its address.
    bool running() const { return !address_.empty(); }
    // The address to give a program: the bus's, or, where none runs, one that names no bus
    // (a program then goes without one, and starts none).
    std::string address() const { return running() ? address_ : "unix:path=/nonexistent/no-session-bus"; }

    // Ends the bus and everything it started, and removes its runtime folder.
    void end() {
        if (daemon_ > 0) {
            kill(-daemon_, SIGTERM);
            kill(daemon_, SIGTERM);  // (the same process, should its group not be made yet)
            for (int i = 0; i < 100 && GroupRuns(daemon_); ++i) {
                waitpid(daemon_, nullptr, WNOHANG);
                usleep(20000);
            }
            if (GroupRuns(daemon_)) {
                kill(-daemon_, SIGKILL);
                kill(daemon_, SIGKILL);
            }
            waitpid(daemon_, nullptr, 0);
            for (int i = 0; i < 100 && GroupRuns(daemon_); ++i) usleep(20000);
            daemon_ = 0;
        }
        address_.clear();
        if (!folder_.empty()) {
            std::error_code ignored;
            std::filesystem::remove_all(folder_, ignored);
            folder_.clear();
        }
    }

    // Whether a process of the group still runs (one that has ended but was not yet collected
    // by its parent does not count).
    static bool GroupRuns(pid_t group) {
        DIR* processes = opendir("/proc");
        if (processes == nullptr) return kill(-group, 0) == 0;
        bool runs = false;
        while (const dirent* entry = readdir(processes)) {
            const std::string name = entry->d_name;
            if (name.find_first_not_of("0123456789") != std::string::npos) continue;
            std::ifstream stat("/proc/" + name + "/stat");
            std::string line;
            std::getline(stat, line);
            // pid (command) state ppid pgrp ...: the command may hold spaces and parentheses.
            const std::size_t close = line.rfind(')');
            if (close == std::string::npos) continue;
            char state = 0;
            long parent = 0, processGroup = 0;
            std::sscanf(line.c_str() + close + 1, " %c %ld %ld", &state, &parent, &processGroup);
            if (processGroup == group && state != 'Z' && state != 'X') runs = true;
        }
        closedir(processes);
        return runs;
    }

    static std::vector<std::string> TestEnvironment() {
        std::vector<std::string> environment;
        for (char** variable = environ; *variable != nullptr; ++variable) environment.emplace_back(*variable);
        return environment;
    }

private:
    static std::string TemporaryFolder() {
        const char* folder = std::getenv("TMPDIR");
        return folder && *folder == '/' ? folder : "/tmp";
    }

    pid_t daemon_ = 0;
    std::string folder_;
    std::string address_;
};

}  // namespace stipendo::testing
