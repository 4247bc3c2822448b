// A test suite that shares one engine process on a fresh data folder: started once before the
// suite's first test, stopped after its last.
#pragma once

#include "test/engine_process.hpp"

#include <gtest/gtest.h>

namespace talvek::test {

class SharedEngineSuite : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        dir_ = new TempDir();
        engine_ = EngineProcess::launch(dir_->path()).release();
    }
    static void TearDownTestSuite() {
        delete engine_;
        engine_ = nullptr;
        delete dir_;
        dir_ = nullptr;
    }
    void SetUp() override { ASSERT_NE(engine_, nullptr); }

    static inline TempDir* dir_ = nullptr;
    static inline EngineProcess* engine_ = nullptr;
};

} // namespace talvek::test
