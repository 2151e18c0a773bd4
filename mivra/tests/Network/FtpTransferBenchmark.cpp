// Times 256 MiB downloads and uploads on loopback against one pyftpdlib server, with curl doing the
// same transfers in the same run for comparison, and prints MB/s for both and their ratio.
// Each figure is the best of a few rounds (the machine is shared); files live in memory (/dev/shm).

#include <mivra/Network/Ftp.hpp>

#include "FtpServerProcess.hpp"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>

namespace
{
namespace fs = std::filesystem;

constexpr std::size_t fileSize = 256u * 1024 * 1024;
constexpr int rounds = 3;

// Throughput in MB/s (10^6 bytes per second) of one transfer; 0 when it failed.
double rate(const std::function<bool()>& transfer)
{
    const auto start = std::chrono::steady_clock::now();
    if (!transfer())
        return 0;
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    return static_cast<double>(fileSize) / elapsed.count() / 1e6;
}

void report(const char* what, double ours, double curl)
{
    std::printf("%-9s mivra %8.1f MB/s   curl %8.1f MB/s   ratio %.2f\n", what, ours, curl,
                curl > 0 ? ours / curl : 0.0);
}
} // namespace

int main()
{
    // In memory when possible: the disk's writeback would otherwise dominate the figures.
    mivra::test::TempDir temp(fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::path());
    const fs::path root = temp.path() / "server";
    const fs::path local = temp.path() / "local";
    fs::create_directory(root);
    fs::create_directory(local);
    mivra::test::writePatternFile(root / "big.bin", fileSize);
    mivra::test::writePatternFile(local / "up.bin", fileSize);

    mivra::test::FtpServerProcess server(root);
    if (server.port() == 0)
    {
        std::fprintf(stderr, "pyftpdlib did not start\n");
        return 1;
    }
    const std::string url = "ftp://user:secret@127.0.0.1:" + std::to_string(server.port()) + "/";

    mivra::Ftp ftp;
    if (!ftp.connect(mivra::IpAddress::LocalHost, server.port()).isOk() || !ftp.login("user", "secret").isOk())
    {
        std::fprintf(stderr, "cannot log in to pyftpdlib\n");
        return 1;
    }

    // Rounds interleave the two clients, so that load from elsewhere on the machine and the
    // kernel's writeback hit both alike; each keeps its best round.
    double oursDown = 0, curlDown = 0, oursUp = 0, curlUp = 0;
    bool failed = false;
    std::string rows[4];
    const auto keepBest = [&failed, &rows](int row, double& best, double value) {
        failed = failed || value == 0;
        best = std::max(best, value);
        rows[row] += ' ';
        rows[row] += std::to_string(static_cast<int>(value));
    };
    for (int round = 0; round < rounds; ++round)
    {
        keepBest(0, oursDown, rate([&] { return ftp.download("big.bin", local).isOk(); }));
        keepBest(1, curlDown, rate([&] {
                     return mivra::test::runProgram(
                                {"/usr/bin/curl", "-sS", "-o", (local / "curl.bin").string(), url + "big.bin"}) == 0;
                 }));
        keepBest(2, oursUp, rate([&] { return ftp.upload(local / "up.bin", "").isOk(); }));
        keepBest(3, curlUp, rate([&] {
                     return mivra::test::runProgram(
                                {"/usr/bin/curl", "-sS", "-T", (local / "up.bin").string(), url + "curl-up.bin"}) == 0;
                 }));
    }
    ftp.disconnect();

    std::printf("FTP transfers of %zu MiB on loopback (pyftpdlib), best of %d:\n", fileSize >> 20, rounds);
    report("download", oursDown, curlDown);
    report("upload", oursUp, curlUp);
    std::printf("every round, MB/s: download mivra%s, curl%s; upload mivra%s, curl%s\n", rows[0].c_str(),
                rows[1].c_str(), rows[2].c_str(), rows[3].c_str());
    const bool complete = !failed && mivra::test::sameContents(root / "big.bin", local / "big.bin") &&
                          mivra::test::sameContents(local / "up.bin", root / "up.bin");
    if (!complete)
        std::fprintf(stderr, "a transfer failed or its copy differs\n");
    return complete ? 0 : 1;
}
