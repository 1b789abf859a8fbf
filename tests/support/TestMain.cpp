// Test entry: one program seed for every generator; a failing run prints it.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "engine/Log.h"
#include "engine/Random.h"
#include "support/TempDataDir.h"

namespace {
class SeedReporter : public ::testing::EmptyTestEventListener {
    void OnTestEnd(const ::testing::TestInfo& info) override {
        if (info.result() && info.result()->Failed())
            std::fprintf(stderr, "  (seed %llu: rerun with ARVELLE_SEED=%llu)\n",
                         static_cast<unsigned long long>(engine::RandomSeed::ProgramSeed()),
                         static_cast<unsigned long long>(engine::RandomSeed::ProgramSeed()));
    }
};
}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    unsigned long long seed = 20261226;
    if (const char* s = std::getenv("ARVELLE_SEED"); s && *s) seed = std::strtoull(s, nullptr, 10);
    engine::RandomSeed::SetProgramSeed(seed);
    if (!std::getenv("ARVELLE_TEST_LOG")) engine::Debug::SetPrintLevel(engine::LogType::Error);
    ::testing::UnitTest::GetInstance()->listeners().Append(new SeedReporter);
    // A data folder of the program's own, not the user's: a store is held by the process that opened
    // it, so test programs run side by side must never share one.
    int rc = 0;
    {
        testsupport::TempDataDir data;
        rc = RUN_ALL_TESTS();
    }
    return rc;
}
