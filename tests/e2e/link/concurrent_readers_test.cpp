// What orvex.h promises about threads: calls on different handles run at the
// same time, each thread with its own reader, from open to close.
#include <gtest/gtest.h>

#include <latch>
#include <string>
#include <thread>
#include <vector>

#include "sim_reader.h"

namespace orvex {
namespace {

using test::readerOptions;

struct Reader {
    int variant;
    const char *version;
    const char *model;
};

// STX and CRC framed readers: the CRC ones are found by the variant search,
// which runs while the others already read their blocks.
const Reader kReaders[] = {
    {0, "1245", "Alder-4"},
    {1, "1845", "Birch-4"},
    {0, "1845", "Birch-4"},
    {1, "1245", "Alder-4"},
};
constexpr int kRounds = 25;

using BlockRead = int (*)(int, unsigned char *, int);
using Bytes = std::vector<std::uint8_t>;

Bytes readBlock(int handle, BlockRead read) {
    unsigned char buffer[256];
    const int n = read(handle, buffer, sizeof buffer);
    return n < 0 ? Bytes{} : Bytes(buffer, buffer + n);
}

TEST(ConcurrentReaders, EachThreadIdentifiesAndReadsItsOwnReaderAtOnce) {
    std::vector<std::unique_ptr<sim::PtyReader>> readers;
    for (std::size_t i = 0; i < std::size(kReaders); ++i) {
        readers.push_back(
            std::make_unique<sim::PtyReader>(readerOptions(kReaders[i].variant, kReaders[i].version)));
        // A prefix of its own, so an answer that reached the wrong port shows.
        readers.back()->modifyState([&](sim::ReaderState &s) {
            s.prefix = {0x41, static_cast<std::uint8_t>(i), 0xFF};
        });
    }
    std::latch start(static_cast<std::ptrdiff_t>(std::size(kReaders)));
    std::vector<std::string> failures(std::size(kReaders));
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < std::size(kReaders); ++i)
        threads.emplace_back([&, i] {
            std::string &failure = failures[i];
            const sim::ReaderState state = readers[i]->state();
            start.arrive_and_wait();
            const int handle = Orvex_OpenPort(readers[i]->slavePath().c_str(), 19200, 500);
            if (handle <= 0) {
                failure = "open gave " + std::to_string(handle);
                return;
            }
            char model[32] = {};
            Orvex_GetDeviceName(handle, model, sizeof model);
            if (model != std::string(kReaders[i].model)) failure = std::string("model ") + model;
            for (int round = 0; round < kRounds && failure.empty(); ++round) {
                char version[8] = {};
                if (Orvex_ReadVersion(handle, version, sizeof version) != 4 ||
                    version != std::string(kReaders[i].version))
                    failure = "version in round " + std::to_string(round);
                else if (readBlock(handle, Orvex_ReadPrefixBlock) != state.prefix)
                    failure = "prefix in round " + std::to_string(round);
                else if (readBlock(handle, Orvex_ReadDataBlock) != state.data)
                    failure = "data block in round " + std::to_string(round);
                else if (readBlock(handle, Orvex_ReadParameterBlock) != state.parameter)
                    failure = "parameter block in round " + std::to_string(round);
            }
            if (Orvex_ClosePort(handle) != ORVEX_OK) failure += " close failed";
        });
    for (auto &t : threads) t.join();
    for (std::size_t i = 0; i < std::size(kReaders); ++i) EXPECT_EQ(failures[i], "") << "reader " << i;
}

}  // namespace
}  // namespace orvex
