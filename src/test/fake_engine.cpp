// A stand-in engine for the supervisor tests: it follows the plan in TALVEK_FAKE_ENGINE_PLAN,
// a list of steps separated by '|':
//   startline>PATH        read one line from standard input and write it to PATH
//   out TEXT / err TEXT   write TEXT and a line feed to standard output / error
//   sleep MS              pause
//   await>PATH            read lines until "shutdown" or end of input; append what ended it
//   child>PATH            start a grandchild that sleeps forever; write its pid to PATH
//   exit CODE             end with that status
//   hang                  sleep until killed
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <signal.h>
#include <string>
#include <thread>
#include <unistd.h>

namespace {

std::string after(const std::string& step, std::size_t skip) {
    return step.size() > skip ? step.substr(skip) : std::string();
}

void run_step(const std::string& step) {
    if (step.rfind("startline>", 0) == 0) {
        std::string line;
        std::getline(std::cin, line);
        std::ofstream(after(step, 10)) << line << "\n";
    } else if (step.rfind("out ", 0) == 0) {
        std::cout << after(step, 4) << "\n" << std::flush;
    } else if (step.rfind("err ", 0) == 0) {
        std::cerr << after(step, 4) << "\n" << std::flush;
    } else if (step.rfind("sleep ", 0) == 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(std::atoi(after(step, 6).c_str())));
    } else if (step.rfind("await>", 0) == 0) {
        std::string line, ended = "eof";
        while (std::getline(std::cin, line)) {
            if (line == "shutdown") {
                ended = "shutdown";
                break;
            }
        }
        std::ofstream(after(step, 6), std::ios::app) << ended << "\n";
    } else if (step.rfind("child>", 0) == 0) {
        pid_t pid = fork();
        if (pid == 0) {
            for (;;)
                pause();
        }
        std::ofstream(after(step, 6)) << pid << "\n";
    } else if (step.rfind("exit ", 0) == 0) {
        std::exit(std::atoi(after(step, 5).c_str()));
    } else if (step == "hang") {
        for (;;)
            pause();
    }
}

} // namespace

int main() {
    const char* plan = std::getenv("TALVEK_FAKE_ENGINE_PLAN");
    std::string rest = plan != nullptr ? plan : "";
    while (!rest.empty()) {
        std::size_t bar = rest.find('|');
        run_step(rest.substr(0, bar));
        rest = bar == std::string::npos ? "" : rest.substr(bar + 1);
    }
    return 0;
}
